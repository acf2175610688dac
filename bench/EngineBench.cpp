// orv-engine-bench: downloads every file of a list with the transfer engine (five parts at
// once, each file MD5-verified by the engine) and prints the wall time, or with --limit
// measures the receive rate under the download speed limit for a while.
//
// Usage: orv-engine-bench BASE_URL LIST OUT_DIR [--ca FILE] [--no-md5]
//                         [--limit SPEED --seconds N]
// LIST holds one "md5  relative/path  size" line per file. OUT_DIR must not hold earlier
// downloads (the engine keeps files whose MD5 already matches).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    bool md5 = true;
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
        } else if (args[i] == "--no-md5") {
            options->md5 = false;
        } else {
            plain.push_back(args[i]);
        }
    }
    if (plain.size() != 3 || options->seconds <= 0 || options->limit < 0) {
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<Entry> entries;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: orv-engine-bench BASE_URL LIST OUT_DIR [--ca FILE] [--no-md5] "
                     "[--limit SPEED --seconds N]\n");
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

    orv::RecordOnlyEvents events;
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
    const auto start = std::chrono::steady_clock::now();
    for (const Entry& entry : entries) {
        engine.Files().DownloadFile(entry.path, "files/" + entry.path, options.md5 ? entry.md5 : "",
                                    entry.size, batch);
    }
    if (options.limit > 0) {
        // The engine paces each transfer with its own receive budget; the first moments
        // (connections, first bursts) are left out and only what arrives after the
        // transfers have settled is counted.
        const double warmUp = 15.0;
        Pump(
            engine, [] { return false; }, warmUp);
        const int64_t before = engine.Files().DownloadedBytes();
        const auto measureStart = std::chrono::steady_clock::now();
        Pump(
            engine, [] { return false; }, options.seconds);
        const double seconds = SecondsSince(measureStart);
        const double rate = double(engine.Files().DownloadedBytes() - before) / seconds;
        const double target = double(options.limit) * 1020.0;
        std::printf("limit %d: %.0f B/s over %.1f s, %.3f x %.0f B/s\n", options.limit, rate,
                    seconds, rate / target, target);
        engine.Shutdown();
        return 0;
    }
    Pump(
        engine, [&] { return finished == entries.size(); }, 3600.0);
    const double seconds = SecondsSince(start);
    engine.Shutdown();
    std::printf("%zu files, %lld bytes, %zu failed, %.2f s\n", entries.size(),
                static_cast<long long>(total), failed, seconds);
    return failed == 0 && finished == entries.size() ? 0 : 1;
}
