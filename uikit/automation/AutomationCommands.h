#pragma once
// The requests of the automation protocol (uikit/README.md), answered on the UI
// thread against the toolkit's window list.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace uikit {

// The toolkit's top-level windows in creation order.
using WindowProvider = std::function<std::vector<QWidget*>()>;

// Answers one request line (without its newline) with one JSON object on one line
// (without a newline): "ok" true with the results, or false with "error". Never
// throws. UI thread.
std::string AnswerRequest(const std::string& line, const WindowProvider& windows);

}  // namespace uikit
