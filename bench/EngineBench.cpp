// orv-engine-bench: downloads every file of a list with the transfer engine (five parts at
// once, each file MD5-verified by the engine) and prints the wall time, or with --limit
// measures the receive rate under the download speed limit for a while, or with --figures
// compares each speed figure and time left the engine shows with the bytes that arrived.
//
// Usage: orv-engine-bench BASE_URL LIST OUT_DIR [--ca FILE] [--no-md5] [--figures]
//                         [--limit SPEED [--seconds N [--warmup N]]]
// LIST holds one "md5  relative/path  size" line per file. OUT_DIR must not hold earlier
// downloads (the engine keeps files whose MD5 already matches).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/FileUtil.h"
#include "transfer/DownloadEngine.h"

namespace {

struct Entry {
    std::string md5;
    std::string path;
    int32_t size = 0;
};

struct Options {
    std::string base;
    std::string list;
    std::string out;
    std::string ca;
    int32_t limit = 0;
    int seconds = 20;
    int warmUp = 15;
    bool md5 = true;
    bool figures = false;
};

bool ParseOptions(int argc, char** argv, Options* options) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> plain;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--ca" && hasValue) {
            options->ca = args[++i];
        } else if (args[i] == "--limit" && hasValue) {
            options->limit = std::atoi(args[++i].c_str());
        } else if (args[i] == "--seconds" && hasValue) {
            options->seconds = std::atoi(args[++i].c_str());
        } else if (args[i] == "--warmup" && hasValue) {
            options->warmUp = std::atoi(args[++i].c_str());
        } else if (args[i] == "--no-md5") {
            options->md5 = false;
        } else if (args[i] == "--figures") {
            options->figures = true;
        } else {
            plain.push_back(args[i]);
        }
    }
    if (plain.size() != 3 || options->seconds <= 0 || options->warmUp < 0 || options->limit < 0) {
        return false;
    }
    options->base = plain[0];
    options->list = plain[1];
    options->out = plain[2];
    return true;
}

bool ReadList(const std::string& path, std::vector<Entry>* entries) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Entry entry;
        long long size = -1;
        if (!(fields >> entry.md5 >> entry.path >> size) || size < 0 || size > INT32_MAX) {
            std::fprintf(stderr, "bad list line: %s\n", line.c_str());
            return false;
        }
        entry.size = int32_t(size);
        entries->push_back(entry);
    }
    return !entries->empty();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pumps the engine until `done` holds or `limitSeconds` passed.
template <typename Done>
void Pump(orv::DownloadEngine& engine, Done done, double limitSeconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!done() && SecondsSince(start) < limitSeconds) {
        engine.Update();
        if (engine.Files().ActiveCount() == 0 && engine.Files().WaitingCount() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// The events of the engine, with its speed figures handed to `onSpeed`.
class FigureEvents : public orv::RecordOnlyEvents {
  public:
    std::function<void(int64_t left, int64_t speed)> onSpeed;
    void DownloadSpeed(int64_t left, int64_t speed) override {
        if (onSpeed) {
            onSpeed(left, speed);
        }
    }
};

// Every figure the engine shows beside the rate that really arrived over the three
// seconds before it, and what the transfers' own samples gave (their mean times the
// running parts, as figures were once made).
class FigureCheck {
  public:
    FigureCheck(orv::DownloadEngine& engine, FigureEvents& events) : engine_(engine) {
        events.onSpeed = [this](int64_t left, int64_t speed) { OnFigure(left, speed); };
    }
    // Every transfer sample: also notes the bytes received so far (a pump can take long
    // while transfers end, so notes between pumps alone would lie far apart).
    void Sample(double sample) {
        samples_.push_back(sample);
        if (samples_.size() > 60) {
            samples_.pop_front();
        }
        Note();
    }
    // Notes the bytes received so far, at most every 10 ms.
    void Note() {
        const double now = SecondsSince(start_);
        if (arrived_.empty() || now - arrived_.back().first >= 0.01) {
            arrived_.emplace_back(now, engine_.Files().ReceivedBytes());
        }
    }
    void Print() const {
        std::vector<double> shown;
        std::vector<double> old;
        int rises = 0;
        int64_t highestRise = 0;
        int beyond = 0;
        for (size_t i = 0; i < figures_.size(); ++i) {
            shown.push_back(figures_[i].shown / figures_[i].real);
            beyond += shown.back() < 0.9 || shown.back() > 1.1;
            old.push_back(figures_[i].old / figures_[i].real);
            if (i > 0 && figures_[i].left > figures_[i - 1].left) {
                ++rises;
                highestRise = std::max(highestRise, figures_[i].left - figures_[i - 1].left);
            }
        }
        std::printf(
            "%zu figures; shown/real %s, %d beyond a tenth; samples x parts/real %s; time left "
            "rose %d times, at most %lld s\n",
            figures_.size(), Spread(shown).c_str(), beyond, Spread(old).c_str(), rises,
            static_cast<long long>(highestRise));
    }

  private:
    struct Figure {
        double shown, real, old;
        int64_t left;
    };
    void OnFigure(int64_t left, int64_t speed) {
        const double now = SecondsSince(start_);
        const double received = double(engine_.Files().ReceivedBytes());
        // The count three seconds ago, between the two notes around that moment.
        for (size_t i = arrived_.size(); i-- > 0;) {
            const auto& [at, bytes] = arrived_[i];
            if (now - at < 3.0) {
                continue;
            }
            const auto& [nextAt, nextBytes] =
                i + 1 < arrived_.size() ? arrived_[i + 1] : std::make_pair(now, int64_t(received));
            const double then = double(bytes) + double(nextBytes - bytes) * (now - 3.0 - at) /
                                                    std::max(1e-9, nextAt - at);
            const double real = (received - then) / 3.0;
            if (real > 0) {
                figures_.push_back({double(speed), real, OldFigure(), left});
            }
            return;
        }
    }
    double OldFigure() const {
        int64_t sum = 0;
        for (double sample : samples_) {
            sum += int64_t(sample);
        }
        const int64_t parts = std::max<int64_t>(1, int64_t(engine_.Files().ActiveCount()));
        return samples_.empty() ? 0 : double(sum / int64_t(samples_.size()) * parts);
    }
    static std::string Spread(std::vector<double> values) {
        if (values.empty()) {
            return "-";
        }
        std::sort(values.begin(), values.end());
        char text[96];
        std::snprintf(text, sizeof(text), "min %.3f median %.3f max %.3f", values.front(),
                      values[values.size() / 2], values.back());
        return text;
    }

    orv::DownloadEngine& engine_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::deque<double> samples_;
    std::deque<std::pair<double, int64_t>> arrived_;
    std::vector<Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<Entry> entries;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: orv-engine-bench BASE_URL LIST OUT_DIR [--ca FILE] [--no-md5] "
                     "[--figures] [--limit SPEED [--seconds N [--warmup N]]]\n");
        return 2;
    }
    if (!ReadList(options.list, &entries)) {
        std::fprintf(stderr, "cannot read the list %s\n", options.list.c_str());
        return 2;
    }
    if (!orv::CreateDirectories(options.out + "/save")) {
        std::fprintf(stderr, "cannot create %s\n", options.out.c_str());
        return 2;
    }
    std::filesystem::current_path(options.out);
    orv::TransferSettings settings;
    settings.caBundle = options.ca;
    settings.downloadLimit = orv::TransferRateLimit(options.limit > 0, options.limit);

    FigureEvents events;
    orv::DownloadEngine engine(events);
    engine.Initialize(settings);
    engine.Addresses().SetDownloadAddresses({options.base});
    engine.Addresses().SelectDownload();
    int64_t total = 0;
    for (const Entry& entry : entries) {
        total += entry.size;
    }
    engine.Files().SetTotalBytes(total);

    size_t finished = 0;
    size_t failed = 0;
    auto batch = std::make_shared<orv::FileBatch>();
    batch->fileDone = [&](int32_t code, const std::string& url, const std::string& message) {
        ++finished;
        if (code != 0) {
            ++failed;
            std::fprintf(stderr, "%s: %d %s\n", url.c_str(), code, message.c_str());
        }
    };
    FigureCheck check(engine, events);
    if (options.figures) {
        engine.ResetSpeedStats();
        batch->speedSample = [&](double sample) {
            check.Sample(sample);
            engine.AddSpeedSample(sample);
        };
    }
    const auto start = std::chrono::steady_clock::now();
    for (const Entry& entry : entries) {
        engine.Files().DownloadFile(entry.path, "files/" + entry.path, options.md5 ? entry.md5 : "",
                                    entry.size, batch);
    }
    if (options.limit > 0 && !options.figures) {
        // The engine paces all its transfers from one receive budget; the first moments
        // (connections, first bursts) are left out and only what arrives after the
        // transfers have settled is counted, with the most parts seen running at once.
        Pump(
            engine, [] { return false; }, double(options.warmUp));
        const int64_t before = engine.Files().ReceivedBytes();
        const auto measureStart = std::chrono::steady_clock::now();
        size_t parts = 0;
        Pump(
            engine,
            [&] {
                parts = std::max(parts, engine.Files().ActiveCount());
                return false;
            },
            options.seconds);
        const double seconds = SecondsSince(measureStart);
        const double rate = double(engine.Files().ReceivedBytes() - before) / seconds;
        const double target = double(options.limit) * 1020.0;
        std::printf("limit %d, %zu parts: %.0f B/s over %.1f s, %.3f x %.0f B/s\n", options.limit,
                    parts, rate, seconds, rate / target, target);
        engine.Shutdown();
        return 0;
    }
    Pump(
        engine,
        [&] {
            check.Note();
            return finished == entries.size();
        },
        3600.0);
    const double seconds = SecondsSince(start);
    if (options.figures) {
        check.Print();
    }
    engine.Shutdown();
    std::printf("%zu files, %lld bytes, %zu failed, %.2f s\n", entries.size(),
                static_cast<long long>(total), failed, seconds);
    return failed == 0 && finished == entries.size() ? 0 : 1;
}
