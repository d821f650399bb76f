// The shared utility object: the toast, the connectivity test, local sign-out, the device facts sent
// at device registration, the stored server device id, the device's own UUID, and the default
// Triple-DES key and IV. One instance for the process; main thread.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class AppUtils {
  public:
    // One toast as the utility object lays it out; the window draws it.
    struct Toast {
        int id = 0;
        QString text;
        double yOffset = 0;  // points below the window's centre
        double margin = 0;   // between the panel's edge and the text
        bool blocksTouches = false;
        double shownAt = 0;  // clock seconds
        double hidesAt = 0;
        bool visible = false;
    };
    // Draws a toast on the window: called when it shows and again when it hides (`visible` false).
    using ToastPresenter = std::function<void(const Toast&)>;

    static constexpr double kToastDuration = 2.0;
    static constexpr double kToastMargin = 10.0;
    static constexpr std::size_t kToastRecordLimit = 100;

    // What a tap says when what it acts on has not come from the service yet.
    static inline const QString kNotLoadedHint = QStringLiteral("数据加载中，请稍候");

    static AppUtils& sharedAppUtilsInstance();

    // Dismisses the waiting HUDs, then shows `text` as a text-only toast that lets touches through,
    // 200 points below the window's centre on a 568-point-high screen and 150 on others, hidden
    // 2.0 seconds later. Each call makes its own toast.
    void showHint(const QString& text);

    bool hasConnectivity() const;

    // Local sign-out: the cache's wipe of the signed-in state, and a settings file set aside as
    // unreadable (it may hold the token). Posts nothing, sends nothing.
    void appLogoutAction();

    // The server device id, kept under a key that holds the bundle version, so a new build
    // registers the device again.
    void setServerUDID(const QString& udid);
    std::optional<QString> getServerUDID() const;

    // The device's own UUID, made once and kept.
    QString uuidString();
    // Screen size in pixels, "640x1136".
    QString getResolution() const;
    QString getDeviceType() const;
    // 12 upper-case hexadecimal digits.
    std::optional<QString> getMacAddress() const;

    // The default field key (24 lower-case hex digits) and IV (8), derived afresh on every call from
    // the signed-in user's token, or from the build's seed when nobody is signed in.
    QString calculateDefaultDESKEY() const;
    QString calculateDefaultDESIV() const;
    // The same derivation from given key material (a token, or the seed): what the service side
    // computes for the token a request carries.
    static QString defaultDESKEYForMaterial(const QString& material);
    static QString defaultDESIVForMaterial(const QString& material);

    // The app frame plugs in how toasts are drawn and how its waiting HUDs are dismissed.
    static void setToastPresenter(ToastPresenter presenter);
    static void setWaitingHUDDismisser(std::function<void()> dismiss);

    // The toasts shown lately (all that are visible, and the last hidden ones), in order, with their
    // state now.
    const std::vector<Toast>& toasts() const { return toasts_; }
    std::vector<Toast> visibleToasts() const;

  private:
    AppUtils() = default;
    void hideToast(int id);

    std::vector<Toast> toasts_;
    int nextToastId_ = 1;
};
