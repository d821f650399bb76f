// The app's folders, folder making and fresh temporary file paths. One shared instance, made on first
// use under a lock because the image picker asks from a background queue; its folders are resolved
// when it is made. Every operation is safe from any thread.
#pragma once

#include <QString>

class FileUtils {
  public:
    static FileUtils& shared();

    QString bundleDir() const { return bundleDir_; }
    QString documentDir() const { return documentDir_; }
    QString cacheDir() const { return cacheDir_; }
    QString tmpDir() const { return tmpDir_; }

    // Creates that one folder; its parent must exist. False when it fails or the folder exists.
    bool mkdir(const QString& path) const { return mkdir(path, false); }
    // Creates the folder, with its missing parents when `intermediate`. False when it fails or the
    // folder exists.
    bool mkdir(const QString& path, bool intermediate) const;
    // Removes the file or the folder with everything in it. True when nothing is left there.
    bool remove(const QString& path) const;
    // A fresh path named by a new UUID: inside `folder` (made with mkdir first) when it is given and
    // not empty, else inside the temporary folder. No file is created.
    QString temporary(const QString& folder = QString()) const;

    // Whether a file or folder, a folder, or a file that is not a folder is at the path.
    bool exists(const QString& path) const;
    bool existsDir(const QString& path) const;
    bool existsFile(const QString& path) const;

    // A new UUID text: 36 characters, upper-case hexadecimal groups of 8-4-4-4-12 joined by "-".
    static QString UUID();

  private:
    FileUtils();
    QString bundleDir_;
    QString documentDir_;
    QString cacheDir_;
    QString tmpDir_;
};
