/*
 * Binds the settings window's general page to the EnvSettings that window holds. Each checkbox,
 * option, combo and speed field is set from its field once. After that, event handlers that
 * capture the field's address write straight back to it, so those settings must outlive the page's
 * controls. Radio pairs share one bool, with each option writing its own value. A speed field
 * filters its text on each change and commits a clamped value on Return or on losing focus.
 */
#include <QSystemTrayIcon>

#include "app/LanguageChoice.h"
#include "ui/SettingForm.h"
#include "ui/SettingPages.h"
#include "ui/SpeedText.h"
#include "uikit/qt/Combo.h"
#include "uikit/qt/RichEdit.h"

namespace orv {

void TabPageNormal::InitPage(const QString& name, SettingForm* window) {
    TabPage::InitPage(name, window);
    // BindLanguage reads window_, which the base InitPage has just set, so this order is needed.
    BindLanguage();
    SetTip("speed_tip", "STRING_DOWNLOAD_LIMIT_TIP");
    SetTip("predlc_speed_tip", "STRING_PREDLC_LIMIT_TIP");
    EnvSettings& settings = window->Settings();
    if (uikit::Control* start = Find("checkbox_start")) {
        start->SetSelected(settings.automaticStart, false);
        start->AttachEvent(uikit::EventType::kSelect, [&settings](uikit::Control*) {
            settings.automaticStart = true;
            return true;
        });
        start->AttachEvent(uikit::EventType::kUnselect, [&settings](uikit::Control*) {
            settings.automaticStart = false;
            return true;
        });
    }
    // Both options write the same field. For example, a true closeToHide selects option_trayicon
    // and deselects option_exit.
    BindOption("option_trayicon", &settings.closeToHide, true);
    BindOption("option_exit", &settings.closeToHide, false);
    // Without a tray the window minimises on close (as the main window does).
    if (uikit::Control* hide = Find("option_trayicon");
        hide != nullptr && !QSystemTrayIcon::isSystemTrayAvailable()) {
        hide->SetTextId("STRING_SHUT_OPTION_MINIMIZE");
    }
    BindOption("option_on", &settings.autoUpdate, true);
    BindOption("option_off", &settings.autoUpdate, false);
    BindSpeed("option_nolimit_speed", "option_limit_speed", "text_speed", &settings.downloadLimit,
              &settings.downloadSpeed);
    BindSpeed("predlc_option_nolimit_speed", "predlc_option_limit_speed", "predlc_text_speed",
              &settings.predlcLimit, &settings.predlcSpeed);
}

void TabPageNormal::BindLanguage() {
    uikit::Control* box = Find("vbox_set_language");
    auto* combo = qobject_cast<uikit::Combo*>(Find("combo_language"));
    // A channel that fixes the language hides the chooser; the language fields then pass
    // through unchanged.
    if (!LanguageChoosable(window_->Context().channel) || combo == nullptr) {
        if (box != nullptr) {
            box->SetVisible(false);
        }
        return;
    }
    EnvSettings& settings = window_->Settings();
    // The choices are copied into the handler, so the combo index still maps to its language code
    // after this returns.
    const std::vector<LanguageChoice> choices = LanguageChoices();
    combo->RemoveAllItems();
    for (size_t i = 0; i < choices.size(); ++i) {
        combo->AddItem(QString::fromStdString(choices[i].nameId));
        // If no choice matches the stored code, no item is selected at first.
        if (choices[i].code == settings.languageCode) {
            combo->SelectItem(static_cast<int>(i), false);
        }
    }
    combo->AttachEvent(uikit::EventType::kSelect, [&settings, combo, choices](uikit::Control*) {
        const int index = combo->CurSel();
        if (index >= 0 && static_cast<size_t>(index) < choices.size()) {
            // The language type stores the combo position, so it always indexes LanguageChoices().
            // An index out of range, such as -1 for no selection, leaves both fields unchanged.
            settings.languageType = index;
            settings.languageCode = choices[static_cast<size_t>(index)].code;
        }
        return true;
    });
}

void TabPageNormal::BindOption(const char* name, bool* field, bool value) {
    uikit::Control* option = Find(name);
    if (option == nullptr) {
        return;
    }
    option->SetSelected(*field == value, false);
    option->AttachEvent(uikit::EventType::kSelect, [field, value](uikit::Control*) {
        *field = value;
        return true;
    });
}

void TabPageNormal::BindSpeed(const char* noLimit, const char* limit, const char* fieldName,
                              bool* limitOn, int32_t* speed) {
    auto* field = qobject_cast<uikit::RichEdit*>(Find(fieldName));
    if (field != nullptr) {
        // The stored speed is shown even while the limit is off; the field is then only disabled.
        field->SetText(QString::number(*speed));
        field->SetEnabled(*limitOn);
        field->AttachEvent(uikit::EventType::kTextChanged, [](uikit::Control* sender) {
            const std::string text = sender->Text().toStdString();
            const std::string shown = TypedSpeedText(text);
            // For example, "12a3" becomes "123" and "99999" becomes "10240". Text that is already
            // filtered passes through unchanged, so it is not set again.
            if (shown != text) {
                sender->SetTextUtf8(shown);
            }
            return true;
        });
        const auto commit = [speed](uikit::Control* sender) {
            *speed = CommittedSpeed(sender->Text().toStdString());
            sender->SetText(QString::number(*speed));
            return true;
        };
        field->AttachEvent(uikit::EventType::kReturn, commit);
        field->AttachEvent(uikit::EventType::kKillFocus, commit);
    }
    // The value false binds the no-limit option and true the limit option. Each one sets the
    // switch and enables the field only for a limit.
    for (const bool on : {false, true}) {
        uikit::Control* option = Find(on ? limit : noLimit);
        if (option == nullptr) {
            continue;
        }
        option->SetSelected(*limitOn == on, false);
        option->AttachEvent(uikit::EventType::kSelect, [limitOn, field, on](uikit::Control*) {
            *limitOn = on;
            if (field != nullptr) {
                field->SetEnabled(on);
            }
            return true;
        });
    }
}

}  // namespace orv
