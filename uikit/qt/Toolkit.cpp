/*
 * Holds one interface's resources and pushes changes of language, fonts and scale out to the
 * listed windows. Start and ReloadResources both load the theme's global.xml and the current
 * language's strings, and log an unreadable global file to the problem log. SetLanguage and the
 * font registry's change callback walk the window list to re-translate or refresh each window.
 */
#include "uikit/qt/Toolkit.h"

#include <algorithm>
#include <cmath>

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/ControlAccessible.h"
#include "uikit/qt/TextDirection.h"
#include "uikit/qt/WindowImplBase.h"

namespace uikit {

Toolkit::Toolkit(const SkinPackage* package) : package_(package), images_(package) {
    // The destructor clears this callback before anything else, so a change during teardown does
    // not call into the toolkit being destroyed.
    fonts_.SetChangedCallback([this] { RefreshFonts(); });
    InstallControlAccessibility();
}

Toolkit::~Toolkit() {
    fonts_.SetChangedCallback(nullptr);
    Shutdown();
}

bool Toolkit::Start(const std::string& theme, const std::string& languageCode) {
    theme_ = theme;
    // Both loads run even when the first fails, so a missing global.xml still leaves the strings
    // loaded.
    const bool global = LoadGlobal();
    strings_.SetLanguageCode(languageCode);
    const bool language = strings_.LoadLanguage(*package_, languageCode);
    return global && language;
}

bool Toolkit::ReloadResources() {
    images_.Clear();
    problems_.Clear();
    const bool global = LoadGlobal();
    const bool language = strings_.LoadLanguage(*package_, strings_.LanguageCode());
    return global && language;
}

void Toolkit::Shutdown() {
    // Closing a window may delete windows it owns, so take one at a time.
    while (!windows_.Windows().empty()) {
        // The newest window goes first; WA_DeleteOnClose is cleared so close() does not queue a
        // second deletion after the explicit delete.
        WindowImplBase* window = windows_.Windows().back();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Close(0);
        delete window;
    }
    images_.Clear();
}

bool Toolkit::SetLanguage(const std::string& code) {
    if (code == strings_.LanguageCode()) {
        return false;
    }
    strings_.SetLanguageCode(code);
    strings_.LoadLanguage(*package_, code);
    RetranslateWindows();
    return true;
}

QFont Toolkit::ResolveFont(const FontSpec& wanted) const {
    FontSpec scaled = wanted;
    // A size of 0 or less means the default 12; a positive size never drops below 1, e.g. 1 at
    // scale 0.25 rounds to 0 and is raised to 1.
    scaled.size = wanted.size > 0 ? std::max(1, Scaled(wanted.size)) : Scaled(12);
    return fonts_.Resolve(scaled);
}

void Toolkit::SetScale(double scale) {
    scale_ = std::clamp(scale, 0.25, 1.0);
}

int Toolkit::Scaled(int length) const {
    // Rounded to nearest with halves away from zero, e.g. 15 at scale 0.5 gives 8.
    return scale_ == 1.0 ? length : ClampLength(std::llround(length * scale_));
}

QMargins Toolkit::Scaled(const QMargins& m) const {
    return QMargins(Scaled(m.left()), Scaled(m.top()), Scaled(m.right()), Scaled(m.bottom()));
}

QRect Toolkit::Scaled(const QRect& rect) const {
    if (rect.isNull() || scale_ == 1.0) {
        return rect;
    }
    // Corners scale, so neighbouring rectangles stay neighbours.
    return QRect(QPoint(Scaled(rect.left()), Scaled(rect.top())),
                 QPoint(Scaled(rect.right() + 1) - 1, Scaled(rect.bottom() + 1) - 1));
}

QString Toolkit::Text(const QString& id) const {
    return QString::fromStdString(strings_.TextOf(id.toStdString()));
}

void Toolkit::RetranslateWindows() {
    // The list is copied first, so changes to it during a window's call do not invalidate the
    // loop.
    const std::vector<WindowImplBase*> windows = windows_.Windows();
    for (WindowImplBase* window : windows) {
        window->setLayoutDirection(DirectionOfLanguage(LanguageCode()));
        window->Retranslate();
    }
}

void Toolkit::RefreshFonts() {
    const std::vector<WindowImplBase*> windows = windows_.Windows();
    for (WindowImplBase* window : windows) {
        window->RefreshFonts();
    }
}

bool Toolkit::LoadGlobal() {
    const std::string path = theme_ + "/global.xml";
    std::string xml;
    if (!package_->ReadFile(path, &xml, kMaxLayoutBytes)) {
        global_.Clear();
        problems_.Report(SourcePlace{path, 0}, "cannot read the theme's global definitions");
        return false;
    }
    return global_.Load(xml, path, &problems_);
}

}  // namespace uikit
