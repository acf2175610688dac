// Fuzz entry for automation request lines against the gallery window: every line gets
// exactly one JSON answer on one line. Lines that save images are skipped (they write
// files where the line says).
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzToolkit.h"
#include "uikit/automation/AutomationCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvfuzz::FuzzToolkit& toolkit = orvfuzz::FuzzToolkit::Instance();
    static QPointer<orvfuzz::FuzzWindow> window;
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find("save") != std::string::npos) {
        return 0;
    }
    if (window.isNull()) {
        window = toolkit.Open("gallery");
    }
    const std::string answer = uikit::AnswerRequest(line, [] {
        return window.isNull() ? std::vector<QWidget*>{} : std::vector<QWidget*>{window.data()};
    });
    if (answer.empty() || answer.front() != '{' || answer.find('\n') != std::string::npos) {
        std::abort();
    }
    orvfuzz::FuzzToolkit::Flush();
    return 0;
}
