/*
 * Builds trees of toolkit controls from skin layout XML read out of the theme's package. BuildRoot
 * makes a new tree and can pass the root Window element's attributes to the window; BuildInto adds
 * the parsed children to an existing container. ReadControl and ReadChildren recurse with a depth
 * limit. Include elements run a nested builder with a higher include depth, and Create maps
 * element names to control kinds, leaving unknown names to the window. Problems are reported with
 * the current layout's path and line, and parsing carries on where it can.
 */
#include "uikit/qt/LayoutBuilder.h"

#include "uikit/qt/Button.h"
#include "uikit/qt/Combo.h"
#include "uikit/qt/ListBox.h"
#include "uikit/qt/Progress.h"
#include "uikit/qt/RichEdit.h"
#include "uikit/qt/SkinPaths.h"
#include "uikit/qt/TabBox.h"
#include "uikit/qt/Toolkit.h"
#include "uikit/qt/WindowImplBase.h"

namespace uikit {

namespace {

// Elements deeper than this are skipped together with their whole subtree.
constexpr int kMaxDepth = 64;
// Limits chains of Include elements, which also ends a layout that includes itself.
constexpr int kMaxIncludeDepth = 8;

// Elements that define resources rather than controls; a layout may carry them.
bool IsDefinition(QStringView name) {
    return name == QLatin1String("Font") || name == QLatin1String("TextColor") ||
           name == QLatin1String("Class") || name == QLatin1String("Default") ||
           name == QLatin1String("Image");
}

}  // namespace

LayoutBuilder::LayoutBuilder(Toolkit* toolkit, WindowImplBase* window, const QString& skinFolder)
    : toolkit_(toolkit), window_(window), folder_(skinFolder) {}

Control* LayoutBuilder::BuildRoot(const QString& file, bool windowAttributes) {
    QByteArray bytes;
    if (!Open(file, &bytes)) {
        return nullptr;
    }
    QXmlStreamReader reader(bytes);
    Control* root = nullptr;
    if (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Window")) {
            // Window attributes go to the window only when asked; the Window element itself never
            // becomes a control.
            if (window_ != nullptr && windowAttributes) {
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    window_->SetLayoutAttribute(attribute.name().toString(),
                                                attribute.value().toString());
                }
            }
            root = ReadWindowChildren(reader);
        } else {
            // A root that is not a Window is read as an ordinary control at depth 0.
            root = ReadControl(reader, 0);
        }
    }
    ReportXmlError(reader);
    return root;
}

bool LayoutBuilder::BuildInto(const QString& file, Container* target) {
    QByteArray bytes;
    if (target == nullptr || !Open(file, &bytes)) {
        return false;
    }
    QXmlStreamReader reader(bytes);
    if (reader.readNextStartElement()) {
        // A Window root's attributes do not apply to the target; any other root element's
        // attributes do.
        if (reader.name() != QLatin1String("Window")) {
            ApplyAttributes(target, reader.attributes());
        }
        ReadChildren(reader, target, 1);
    }
    ReportXmlError(reader);
    // True once the file was opened, even when an XML error was reported and only part of it was
    // read.
    return true;
}

bool LayoutBuilder::Open(const QString& file, QByteArray* bytes) {
    if (toolkit_ == nullptr) {
        return false;
    }
    // An empty result means the skin paths refused the name; that case is reported under the name
    // as given.
    path_ = ResolveSkinPath(toolkit_->Theme(), folder_.toStdString(), file.toStdString());
    std::string text;
    if (path_.empty() || !toolkit_->Package().ReadFile(path_, &text, kMaxLayoutBytes)) {
        toolkit_->Problems().Report(SourcePlace{path_.empty() ? file.toStdString() : path_, 0},
                                    "cannot read the layout");
        return false;
    }
    *bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return true;
}

Control* LayoutBuilder::ReadWindowChildren(QXmlStreamReader& reader) {
    // Children of a Window are collected in a VBox first; a single child is returned without the
    // holder, and zero or several children are returned inside it.
    VBox* holder = new VBox;
    holder->SetContext(toolkit_, folder_);
    ReadChildren(reader, holder, 1);
    if (holder->GetCount() != 1) {
        return holder;
    }
    Control* root = holder->GetItemAt(0);
    // Detached first, because deleting the holder as its Qt parent would otherwise delete the
    // returned root as well.
    root->setParent(nullptr);
    delete holder;
    return root;
}

Control* LayoutBuilder::ReadControl(QXmlStreamReader& reader, int depth) {
    const QString name = reader.name().toString();
    const int64_t line = reader.lineNumber();
    if (depth > kMaxDepth) {
        Report(line, "layout nested too deeply");
        reader.skipCurrentElement();
        return nullptr;
    }
    Control* control = Create(name);
    if (control == nullptr) {
        Report(line, "unknown element <" + name.toStdString() + ">");
        // An unknown element becomes a plain Control, so its attributes and children are still
        // read and the layout keeps its shape.
        control = new Control;
    }
    control->SetContext(toolkit_, folder_);
    control->SetSourcePlace(SourcePlace{path_, line});
    ApplyAttributes(control, reader.attributes());
    ReadChildren(reader, control, depth + 1);
    return control;
}

void LayoutBuilder::ReadChildren(QXmlStreamReader& reader, Control* parent, int depth) {
    // Both casts return null for other kinds; which one succeeds decides how child elements are
    // treated below.
    auto* box = qobject_cast<Container*>(parent);
    auto* combo = qobject_cast<Combo*>(parent);
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        const int64_t line = reader.lineNumber();
        // Definition elements found inside a layout are skipped here, along with their content.
        if (IsDefinition(name)) {
            reader.skipCurrentElement();
        } else if (combo != nullptr) {
            combo->AddItem(reader.attributes().value("text").toString());
            reader.skipCurrentElement();
        } else if (name == QLatin1String("Include") && box != nullptr) {
            const QXmlStreamAttributes attributes = reader.attributes();
            // The reader is moved past the Include element before the nested build, since the
            // nested builder reads a different file.
            reader.skipCurrentElement();
            Include(attributes, box, static_cast<int>(line));
        } else if (box == nullptr) {
            Report(line, "<" + name.toString().toStdString() + "> inside a control that " +
                             "holds no children");
            reader.skipCurrentElement();
        } else if (Control* child = ReadControl(reader, depth)) {
            box->Add(child);
        }
    }
}

void LayoutBuilder::Include(const QXmlStreamAttributes& attributes, Container* parent, int line) {
    if (includeDepth_ >= kMaxIncludeDepth) {
        Report(line, "includes nested too deeply");
        return;
    }
    // The nested builder keeps the window so that window-defined elements still resolve, and it
    // carries the include depth one level further.
    LayoutBuilder inner(toolkit_, nullptr, folder_);
    inner.window_ = window_;
    inner.includeDepth_ = includeDepth_ + 1;
    // A missing or non-numeric count reads as 0 and is raised to 1; values above 100 are cut to
    // 100.
    const int count = std::clamp(attributes.value("count").toInt(), 1, 100);
    for (int i = 0; i < count; ++i) {
        // Each repeat builds a separate tree from the source file, so count 3 adds three
        // independent copies.
        Control* root = inner.Build(attributes.value("source").toString());
        if (root != nullptr) {
            parent->Add(root);
        }
    }
}

Control* LayoutBuilder::Create(const QString& element) {
    static const std::pair<const char*, Control* (*)()> kKinds[] = {
        {"Control", [] { return new Control; }},
        {"Container", []() -> Control* { return new VBox; }},
        {"VBox", []() -> Control* { return new VBox; }},
        {"HBox", []() -> Control* { return new HBox; }},
        {"TabBox", []() -> Control* { return new TabBox; }},
        {"Label", []() -> Control* { return new Label; }},
        {"Button", []() -> Control* { return new Button; }},
        {"Option", []() -> Control* { return new Option; }},
        {"CheckBox", []() -> Control* { return new CheckBox; }},
        {"Progress", []() -> Control* { return new Progress; }},
        {"ListBox", []() -> Control* { return new ListBox; }},
        {"ListContainerElement", []() -> Control* { return new ListContainerElement; }},
        {"RichEdit", []() -> Control* { return new RichEdit; }},
        {"Combo", []() -> Control* { return new Combo; }},
    };
    for (const auto& [name, make] : kKinds) {
        // The element name is matched exactly, with case; "Container" yields a VBox.
        if (element == QLatin1String(name)) {
            return make();
        }
    }
    // Names outside the table go to the window; with no window they are unknown.
    return window_ != nullptr ? window_->CreateControl(element) : nullptr;
}

void LayoutBuilder::ApplyAttributes(Control* control, const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        control->SetAttribute(attribute.name().toString(), attribute.value().toString());
    }
}

// Reported against path_, the file last opened by this builder.
void LayoutBuilder::Report(int64_t line, const std::string& message) {
    toolkit_->Problems().Report(SourcePlace{path_, line}, message);
}

void LayoutBuilder::ReportXmlError(const QXmlStreamReader& reader) {
    if (reader.hasError()) {
        Report(reader.lineNumber(), "not well-formed XML: " + reader.errorString().toStdString());
    }
}

}  // namespace uikit
