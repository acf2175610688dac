#pragma once
// Builds control trees from layout files of the open skin package. Elements become
// controls (the window's CreateControl is asked for names the toolkit does not know; an
// element nobody knows becomes a plain Control and is reported), attributes are applied
// in document order ("class" at its place), <Include source="x.xml"/> inserts another
// layout. Bad input (not well-formed XML, unknown names, missing resources) is reported
// once with file and line, and whatever could be built is kept. UI thread only.
#include <QString>
#include <QXmlStreamReader>
#include <string>

namespace uikit {

class Container;
class Control;
class Toolkit;
class WindowImplBase;

class LayoutBuilder {
  public:
    // `window` may be null (no factory hook, no window attributes).
    LayoutBuilder(Toolkit* toolkit, WindowImplBase* window, const QString& skinFolder);

    // Builds `file` (relative to the skin folder) and returns its root control, not yet
    // parented; under a "Window" root element several top-level controls are put in a
    // VBox. nullptr when nothing could be built.
    Control* Build(const QString& file) { return BuildRoot(file, false); }
    // The same for a window's own layout: the "Window" element's attributes (size,
    // caption, sizebox, mininfo, maxinfo) go to the window.
    Control* BuildWindow(const QString& file) { return BuildRoot(file, true); }
    // Builds `file` into `target`: the root's attributes apply to it, the root's children
    // are added to it. False when the file could not be read at all.
    bool BuildInto(const QString& file, Container* target);

  private:
    Control* BuildRoot(const QString& file, bool windowAttributes);
    bool Open(const QString& file, QByteArray* bytes);
    Control* ReadControl(QXmlStreamReader& reader, int depth);
    void ReadChildren(QXmlStreamReader& reader, Control* parent, int depth);
    // Reads children of a Window element; returns the single root or a VBox of them.
    Control* ReadWindowChildren(QXmlStreamReader& reader);
    void Include(const QXmlStreamAttributes& attributes, Container* parent, int line);
    Control* Create(const QString& element);
    void ApplyAttributes(Control* control, const QXmlStreamAttributes& attributes);
    void Report(int64_t line, const std::string& message);
    void ReportXmlError(const QXmlStreamReader& reader);

    Toolkit* toolkit_;
    WindowImplBase* window_;
    QString folder_;
    std::string path_;  // package path of the file being read
    int includeDepth_ = 0;
};

}  // namespace uikit
