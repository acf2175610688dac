#pragma once
// Builds and sends the launcher's reports: the UI-click, launcher-detail, launcher and
// settings records to the engine's tracking URL, and the attribution query to its
// attribution URL. Owns the queue of reports waiting to be sent.
//
// Every Report* operation may be called from any thread: it copies its arguments into
// a closure posted to the worker thread (the host's postToWorker), where the record is
// built from the host's snapshot and the engine's figures and handed to the queue or
// sent. Without a running worker the report is dropped. Sending failures are silent.
// Everything else runs on the worker thread. The clock, machine facts and own-address
// lookup are read and replaced on the worker only (the setters are for tests, before
// any report).
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "telemetry/ReportQueue.h"
#include "telemetry/ReportValues.h"
#include "transfer/DownloadEngine.h"
#include "transfer/EngineReports.h"

namespace orv {

// What the reporter needs of the launcher; given by the code that builds it.
struct ReporterHost {
    // Worker thread: the launcher's values a record carries, now.
    std::function<AppSnapshot()> snapshot;
    // Any thread: runs `work` on the worker later; false (the work dropped) without one.
    std::function<bool(std::function<void()> work)> postToWorker;
    // Worker thread: the public address learned from the IP-echo answer.
    std::function<void(const std::string& address)> setPublicAddress;
};

class Reporter {
  public:
    // `engine` outlives the reporter; it sends the reports and gives the speed figures.
    Reporter(DownloadEngine& engine, ReporterHost host);
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;

    // UI-click record (ui type, action), queued.
    void ReportUiClick(const std::string& uiType, const std::string& action);
    // Launcher-detail record, sent at once.
    void ReportDetail(const std::string& actionId, const std::string& speed = "",
                      const std::string& size = "", const std::string& time = "");
    // Attribution query, sent at once as a GET of the attribution URL.
    void ReportAttribution(const std::string& eventName, const std::string& value1 = "",
                           const std::string& value2 = "", const std::string& value3 = "");
    // Launcher record, at once or queued by `atOnce`.
    void ReportLauncher(const std::string& printInfo, const std::string& speed,
                        const std::string& size, const std::string& actionType,
                        const std::string& step, bool atOnce);
    // Settings record, queued. Empty texts are left out of the record.
    void ReportSettings(const std::string& autoStart, const std::string& close,
                        int32_t downloadLimit, int32_t preDownloadLimit);
    // The detail "13" and the attribution event "click_launch_start_open", all values
    // "0": the launcher's start, once its public address is known.
    void ReportStart();

    // Worker thread, the handler of the public IP-echo request: the public address
    // becomes the echoed address (white space removed), or the machine's own address
    // when the request failed or the answer is empty; then ReportStart.
    void LearnPublicAddress(int32_t code, const std::string& body);

    // The engine's report seam (SpeedFigures::SetReports). Its members run on the
    // worker inside the engine; they take the engine's speed statistics at once, so a
    // record carries the figures of the batch that ended even when the engine resets
    // them before the record is built.
    EngineReports EngineSeam();

    // Worker thread, the update flow's report hook: "launcher" with an action type and
    // print info -> the launcher record at once, except the print info "rungame",
    // which is the game start (step "pre_install", queued); "transfer" with an action
    // id and event name -> the engine's ReportBatchSpeed of them, also when nothing
    // moves (the "23" of an applied update); "pre_install" -> the launcher record of a
    // pre-download the player started (step "pre_install", queued). Other report names
    // are ignored.
    void FlowReport(const std::string& report, const std::string& action,
                    const std::string& detail);

    // Worker thread: the queue (the idle flow sends one report per tick).
    void SendNextQueued() { queue_.SendNext(); }
    size_t QueuedReports(const std::string& url) const { return queue_.Queued(url); }
    void DropQueued() { queue_.Clear(); }
    // The answer to the latest report sent (diagnostics).
    const std::string& LastResponse() const { return lastResponse_; }

    // Tests: a fixed clock, fixed machine facts, another own-address lookup.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
    void SetMachineFacts(const MachineFacts& facts) { facts_ = facts; }
    void SetOwnAddress(std::function<std::string()> lookup) { ownAddress_ = std::move(lookup); }

  private:
    ReportValues Values(const SpeedStats& stats);
    void Post(std::function<void()> work);
    void Send(const std::string& body, const std::string& url);
    void SendDetail(const std::string& actionId, const std::string& speed, const std::string& size,
                    const std::string& time, const SpeedStats& stats);
    void SendLauncher(const std::string& printInfo, const std::string& speed,
                      const std::string& size, const std::string& actionType,
                      const std::string& step, bool atOnce, const SpeedStats& stats);

    DownloadEngine& engine_;  // worker thread
    ReporterHost host_;       // set at construction; its members say their threads
    // Worker thread, and every field below.
    ReportQueue queue_;
    std::string lastResponse_;
    std::function<std::time_t()> clock_;
    std::function<std::string()> ownAddress_;
    std::optional<MachineFacts> facts_;
};

}  // namespace orv
