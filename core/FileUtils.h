// The app's folders and fresh temporary file paths. One shared instance, made on first use under a
// lock because the image picker asks from a background queue; its folders are resolved when it is
// made. Every operation is safe from any thread.
#pragma once

#include <QString>

class FileUtils {
  public:
    static FileUtils& shared();

    QString tmpDir() const { return tmpDir_; }

    // Creates that one folder; its parent must exist. False when it fails or the folder exists.
    bool mkdir(const QString& path) const;
    // Removes the file or the folder with everything in it. True when nothing is left there.
    bool remove(const QString& path) const;
    // A fresh path named by a new UUID: inside `folder` (made with mkdir first) when it is given and
    // not empty, else inside the temporary folder. No file is created.
    QString temporary(const QString& folder = QString()) const;

    // A new UUID text: 36 characters, upper-case hexadecimal groups of 8-4-4-4-12 joined by "-".
    static QString UUID();

  private:
    FileUtils();
    QString tmpDir_;
};
