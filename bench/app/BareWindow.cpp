// The least a program on this toolkit pays before a person sees anything: a new process makes Qt's
// GUI application, opens a window of the phone's size and draws one line of text in the font family
// its one argument names (the app's); then it writes "first frame drawn" and quits. The start-up
// benchmark times it beside the app, so that the app's figure stands next to what loading the
// toolkit and showing a window cost on the same machine and display.
#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>
#include <QRasterWindow>
#include <QTextStream>

#include <utility>

namespace {

class FirstFrame : public QRasterWindow {
  public:
    explicit FirstFrame(QString family) : family_(std::move(family)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::white);
        QFont font(family_);
        font.setPixelSize(17);
        painter.setFont(font);
        painter.drawText(QPointF(16, 40), QStringLiteral("行情 12.34%"));
        painter.end();
        if (drawn_) return;
        drawn_ = true;
        QTextStream(stdout) << "first frame drawn" << Qt::endl;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

  private:
    QString family_;
    bool drawn_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    FirstFrame window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    window.resize(320, 568);
    window.show();
    return QGuiApplication::exec();
}
