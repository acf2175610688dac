/*
 * Answers one request line of an automation protocol. The line is parsed strictly as a JSON
 * object, its "cmd" picks a handler from a fixed table, and the handler fills an answer that is
 * written back as one compact JSON line. Every answer carries "ok" and repeats the request's "id"
 * when one is given; a failure adds "error". The window list is fetched from the provider once per
 * request and reaches each handler through a Call.
 */
#include "uikit/automation/AutomationCommands.h"

#include <json/reader.h>
#include <json/writer.h>

#include <QDir>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <map>
#include <memory>

#include "uikit/automation/AccessibleTree.h"
#include "uikit/automation/ControlHover.h"
#include "uikit/automation/ControlInput.h"
#include "uikit/automation/FolderAnswer.h"
#include "uikit/automation/TrayQuery.h"
#include "uikit/automation/WindowQuery.h"
#include "uikit/automation/WindowShot.h"

namespace uikit {

namespace {

// What a command handler gets: the request, the current window list, and the answer
// to fill. A handler returns false with a message in *error.
struct Call {
    // These are references into Answer's locals, so a Call is valid only during one handler call.
    const Json::Value& request;
    const std::vector<QWidget*>& windows;
    Json::Value& answer;
    std::string* error;
};
using Handler = bool (*)(Call& call);

// Members with the same name that are already in *to get overwritten.
void CopyMembers(const Json::Value& from, Json::Value* to) {
    for (const std::string& name : from.getMemberNames()) {
        (*to)[name] = from[name];
    }
}

// Window and control named by the request, for the commands that act on a control.
bool Target(Call& call, QWidget** window, QWidget** control) {
    *window = FindWindow(call.request, call.windows, call.error);
    if (*window == nullptr) {
        return false;
    }
    *control = FindControl(call.request, *window, call.error);
    return *control != nullptr;
}

bool Ping(Call&) {
    return true;
}

bool ListWindows(Call& call) {
    // "windows" is set to an empty array first, so with no windows the reply still holds []. Null
    // list entries are skipped.
    Json::Value& list = call.answer["windows"] = Json::Value(Json::arrayValue);
    for (QWidget* window : call.windows) {
        if (window != nullptr) {
            list.append(DescribeWindow(window));
        }
    }
    return true;
}

bool Find(Call& call) {
    QWidget* window = nullptr;
    QWidget* control = nullptr;
    if (!Target(call, &window, &control)) {
        return false;
    }
    call.answer["control"] = control->objectName().toStdString();
    // This is the Qt class name from the meta-object, for example "QPushButton".
    call.answer["type"] = control->metaObject()->className();
    return true;
}

bool Read(Call& call) {
    QWidget* window = nullptr;
    QWidget* control = nullptr;
    if (!Target(call, &window, &control)) {
        return false;
    }
    const Json::Value described = DescribeControl(control, window);
    for (const std::string& name : described.getMemberNames()) {
        call.answer[name] = described[name];
    }
    return true;
}

bool Click(Call& call) {
    QWidget* window = nullptr;
    QWidget* control = nullptr;
    return Target(call, &window, &control) && ClickControl(control, window, call.error);
}

// "hover" maps to Enter and "leave" to Leave, and both come here with enter set to true or false.
bool Hover(Call& call, bool enter) {
    QWidget* window = nullptr;
    QWidget* control = nullptr;
    return Target(call, &window, &control) && HoverControl(control, window, enter, call.error);
}

bool Enter(Call& call) {
    return Hover(call, true);
}

bool Leave(Call& call) {
    return Hover(call, false);
}

bool Type(Call& call) {
    const Json::Value& text = call.request["text"];
    // The argument is checked before any lookup, so a bad "text" gets its own message even when
    // the window is missing too.
    if (!text.isString()) {
        *call.error = "\"text\" must be a string";
        return false;
    }
    QWidget* window = nullptr;
    QWidget* control = nullptr;
    return Target(call, &window, &control) &&
           TypeIntoControl(control, window, QString::fromStdString(text.asString()), call.error);
}

bool Key(Call& call) {
    const Json::Value& key = call.request["key"];
    if (!key.isString()) {
        *call.error = "\"key\" must be a key name (\"Return\", \"Tab\", ...)";
        return false;
    }
    // The key goes to the window, so a request needs no control name here.
    QWidget* window = FindWindow(call.request, call.windows, call.error);
    return window != nullptr && PressKey(window, key.asString(), call.error);
}

bool Scroll(Call& call) {
    const Json::Value& dy = call.request["dy"];
    // "animate" defaults to false. "dy" has no default: a missing "dy" is null, which is not an
    // int, so the check fails.
    const Json::Value& animate = call.request.get("animate", false);
    if (!dy.isInt() || !animate.isBool()) {
        *call.error = "\"dy\" must be an integer and \"animate\" a boolean";
        return false;
    }
    QWidget* window = nullptr;
    QWidget* control = nullptr;
    return Target(call, &window, &control) &&
           ScrollControl(control, dy.asInt(), animate.asBool(), call.error);
}

bool Save(Call& call) {
    const Json::Value& path = call.request["path"];
    const QString file = path.isString() ? QString::fromStdString(path.asString()) : QString();
    // Letter case is ignored, so "/tmp/a.PNG" passes while "a.png" fails. A path that is not a
    // string becomes an empty name and fails too.
    if (!QDir::isAbsolutePath(file) || !file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        *call.error = "\"path\" must be an absolute path ending in .png";
        return false;
    }
    // Without "window" the whole window list goes to SaveWindowListPng; with it, only the named
    // window is saved.
    if (!call.request.isMember("window")) {
        return SaveWindowListPng(call.windows, file, call.error);
    }
    QWidget* window = FindWindow(call.request, call.windows, call.error);
    return window != nullptr && SaveWindowPng(window, file, call.error);
}

// Answers the open folder picker: "path" chooses a folder, "cancel": true cancels.
bool Folder(Call& call) {
    const Json::Value& path = call.request["path"];
    // Only a JSON true counts as cancelling; "cancel": 1 or "cancel": "true" does not.
    const bool cancel = call.request.get("cancel", false) == Json::Value(true);
    // Exactly one of the two is required, so {} and {"path":"x","cancel":true} are both refused.
    if (cancel == path.isString()) {
        *call.error = "give either \"path\" (a string) or \"cancel\": true";
        return false;
    }
    return AnswerFolderPicker(cancel ? QString() : QString::fromStdString(path.asString()),
                              call.error);
}

bool Balloon(Call& call) {
    QWidget* window = FindWindow(call.request, call.windows, call.error);
    if (window == nullptr) {
        return false;
    }
    CopyMembers(DescribeBalloon(window), &call.answer);
    return true;
}

// The window's tray: its tooltip and menu entries.
bool Tray(Call& call) {
    QWidget* window = FindWindow(call.request, call.windows, call.error);
    if (window == nullptr) {
        return false;
    }
    CopyMembers(DescribeTray(window), &call.answer);
    return true;
}

bool TrayClick(Call& call) {
    const Json::Value& entry = call.request["entry"];
    QWidget* window = FindWindow(call.request, call.windows, call.error);
    // The lookup runs first, but a bad "entry" replaces whatever message that lookup may have
    // written.
    if (!entry.isString()) {
        *call.error = "\"entry\" must name a tray menu entry";
        return false;
    }
    return window != nullptr &&
           TriggerTrayEntry(window, QString::fromStdString(entry.asString()), call.error);
}

bool Accessible(Call& call) {
    QWidget* window = FindWindow(call.request, call.windows, call.error);
    if (window == nullptr) {
        return false;
    }
    // The node array goes under "nodes" and is not merged into the answer.
    call.answer["nodes"] = DescribeAccessibleTree(window);
    return true;
}

const std::map<std::string, Handler>& Handlers() {
    // The table is built once, on first use. Command names must match exactly, including case.
    static const std::map<std::string, Handler> handlers = {
        {"ping", Ping},
        {"windows", ListWindows},
        {"find", Find},
        {"read", Read},
        {"click", Click},
        {"type", Type},
        {"key", Key},
        {"scroll", Scroll},
        {"save", Save},
        {"hover", Enter},
        {"leave", Leave},
        {"folder", Folder},
        {"balloon", Balloon},
        {"tray", Tray},
        {"tray_click", TrayClick},
        {"accessible", Accessible},
    };
    return handlers;
}

std::string Write(const Json::Value& answer) {
    Json::StreamWriterBuilder builder;
    // Empty indentation keeps the answer on one line, and emitUTF8 writes non-ASCII text as UTF-8
    // instead of escapes.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, answer);
}

// Parses one request strictly: one object, nothing after it. The reader throws when
// the nesting is too deep; that is a bad request like any other.
bool Parse(const std::string& line, Json::Value* request) {
    Json::CharReaderBuilder builder;
    // Strict mode also refuses comments, single quotes and duplicate keys.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(line.data(), line.data() + line.size(), request, &errors) &&
               request->isObject();
    } catch (const std::exception&) {
        return false;
    }
}

Json::Value Answer(const Json::Value& request, const std::vector<QWidget*>& windows) {
    Json::Value answer(Json::objectValue);
    // The id is copied before the command is looked up, so even the error answer for an unknown
    // command carries it.
    if (request.isMember("id")) {
        answer["id"] = request["id"];
    }
    const Json::Value& command = request["cmd"];
    const auto& handlers = Handlers();
    const auto found = command.isString() ? handlers.find(command.asString()) : handlers.end();
    std::string error;
    // A missing "cmd" is null rather than a string and gets the second message; {"cmd":"jump"}
    // gets "unknown command: jump".
    if (found == handlers.end()) {
        error = command.isString() ? "unknown command: " + command.asString()
                                   : "\"cmd\" must name a command";
    } else {
        Call call{request, windows, answer, &error};
        if (found->second(call)) {
            answer["ok"] = true;
            return answer;
        }
    }
    answer["ok"] = false;
    // Members that a failing handler had already written stay in the answer beside "ok": false.
    answer["error"] = error;
    return answer;
}

}  // namespace

std::string AnswerRequest(const std::string& line, const WindowProvider& windows) {
    try {
        Json::Value request;
        if (!Parse(line, &request)) {
            // This fixed reply has no "id", because the request could not be read.
            return "{\"ok\":false,\"error\":\"not a JSON object\"}";
        }
        std::vector<QWidget*> list;
        // An unset provider leaves the window list empty.
        if (windows) {
            list = windows();
        }
        return Write(Answer(request, list));
    } catch (...) {
        // Nothing a peer sends may end the program.
        return "{\"ok\":false,\"error\":\"request failed\"}";
    }
}

}  // namespace uikit
