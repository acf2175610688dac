// skin-view: opens one window of a skin package, for looking at layouts while authoring
// them and for driving the toolkit from tests.
//
//   skin-view PACKAGE WINDOW_FOLDER LAYOUT [--lang CODE] [--channel CH] [--class NAME]
//             [--shot PNG] [--exit-after-paint]
//
// PACKAGE is a zip package or a folder holding "resources/". Without a display the
// window runs offscreen. It runs until the window is closed (or Escape); with --shot it
// saves the window as PNG and exits; with --exit-after-paint it exits once the window
// has been painted the first time (for start-up measurements). When ORV_AUTOMATION names a socket
// path, the window can be driven through the automation socket.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "uikit/SkinPackage.h"
#include "uikit/automation/AutomationServer.h"
#include "uikit/qt/Toolkit.h"
#include "uikit/qt/WindowImplBase.h"

namespace {

struct Options {
    std::string package;
    QString folder;
    QString layout;
    std::string language = "en";
    std::string channel = "TW";
    QString windowClass = "SkinView";
    QString shot;
    bool exitAfterPaint = false;
};

// Ends the application after the first paint of the watched window.
class FirstPaintQuit : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

class ViewedWindow : public uikit::WindowImplBase {
  public:
    ViewedWindow(uikit::Toolkit* toolkit, const Options& options)
        : WindowImplBase(toolkit), options_(options) {}

    QString SkinFolder() const override { return options_.folder; }
    QString SkinFile() const override { return options_.layout; }
    QString WindowClassName() const override { return options_.windowClass; }

    // The web view is the launcher's; here it is an empty control.
    uikit::Control* CreateControl(const QString& element) override {
        return element == QLatin1String("CefControl") ? new uikit::Control : nullptr;
    }
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override {
        if (code == uikit::kMsgKeyDown && wParam == uikit::kKeyEscape) {
            Close(0);
            return 1;
        }
        return DefaultHandler(code, wParam, lParam);
    }

  private:
    Options options_;
};

bool ParseOptions(int argc, char** argv, Options* options) {
    if (argc < 4) {
        return false;
    }
    options->package = argv[1];
    options->folder = QString::fromLocal8Bit(argv[2]);
    options->layout = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--exit-after-paint") {
            options->exitAfterPaint = true;
            --i;  // a flag without a value
        } else if (i + 1 >= argc) {
            return false;
        } else if (name == "--lang") {
            options->language = argv[i + 1];
        } else if (name == "--channel") {
            options->channel = argv[i + 1];
        } else if (name == "--class") {
            options->windowClass = QString::fromLocal8Bit(argv[i + 1]);
        } else if (name == "--shot") {
            options->shot = QString::fromLocal8Bit(argv[i + 1]);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: skin-view PACKAGE WINDOW_FOLDER LAYOUT [--lang CODE] "
                     "[--channel CH] [--class NAME] [--shot PNG] [--exit-after-paint]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    uikit::SkinPackage package;
    std::error_code error;
    if (std::filesystem::is_directory(options.package, error)) {
        package.SetDiskFolder(options.package);
    } else if (!package.OpenFile(options.package)) {
        std::fprintf(stderr, "skin-view: %s is not a skin package\n", options.package.c_str());
        return 1;
    }
    uikit::Toolkit toolkit(&package);
    toolkit.SetChannel(options.channel);
    toolkit.Start(uikit::kDefaultTheme, options.language);

    auto* window = new ViewedWindow(&toolkit, options);
    window->Create(nullptr, "skin-view",
                   uikit::kStyleCaption | uikit::kStyleSysMenu | uikit::kStyleThickFrame |
                       uikit::kStyleMinimizeBox);
    FirstPaintQuit firstPaint;
    if (options.exitAfterPaint) {
        window->installEventFilter(&firstPaint);
    }
    window->CenterWindow();
    window->ShowWindow();
    if (!options.shot.isEmpty()) {
        QCoreApplication::processEvents();
        const bool saved = window->grab().save(options.shot, "PNG");
        toolkit.Shutdown();
        return saved ? 0 : 1;
    }
    QObject::connect(window, &uikit::WindowImplBase::Closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    uikit::AutomationServer automation([&toolkit] { return toolkit.Windows().Widgets(); });
    const QByteArray socketPath = qgetenv("ORV_AUTOMATION");
    std::string listenError;
    if (!socketPath.isEmpty() && !automation.Listen(socketPath.toStdString(), &listenError)) {
        std::fprintf(stderr, "skin-view: automation: %s\n", listenError.c_str());
        toolkit.Shutdown();
        return 1;
    }
    const int status = app.exec();
    automation.Close();
    toolkit.Shutdown();
    return status;
}
