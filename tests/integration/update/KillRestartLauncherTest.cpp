// The launcher's own update survives kills: orvctl's launcher update (download, then
// the install of ordinary files and the staging of the executable, browser runtime and
// fonts) and the replacement run that installs the staged files are each killed with
// SIGKILL at random moments and started again, as the launcher would be at its next
// start and exit. After every kill the installed launcher map may claim the new
// version of a file only when the file is there; the finished folder equals the build.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "KillRestartFixture.h"
#include "base/FileUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/VersionMap.h"
#include "selfupdate/SelfReplace.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kL1 = "1.0.0";
constexpr const char* kL2 = "1.0.1";
constexpr const char* kFonts[2] = {"LomaN.ttf", "LomaB.ttf"};

FileSet FirstLauncher() {
    FileSet files = {
        {"launcher.exe", Content(1500000, 51)},     {"resources.zip", Content(900000, 52)},
        {"notes.txt", "launcher notes, first\n"},   {"cef/libcef.so", Content(2000000, 53)},
        {"cef/locales/en.pak", Content(60000, 54)}, {"LomaN.ttf", Content(300000, 55)},
        {"LomaB.ttf", Content(300000, 56)},
    };
    for (int i = 0; i < 12; ++i) {
        files["data/part_" + std::to_string(i) + ".bin"] =
            Content(50000 + size_t(i) * 9000, 60 + uint32_t(i));
    }
    return files;
}

FileSet SecondLauncher() {
    FileSet files = FirstLauncher();
    for (auto& [name, content] : files) {
        content = name == "notes.txt" ? "launcher notes, second\n" : Edited(content, 30000);
    }
    files["cef/locales/de.pak"] = Content(60000, 70);
    files["data/added.bin"] = Content(40000, 71);
    return files;
}

class KillRestartLauncher : public KillRestartFixture {
  protected:
    // The first launcher installed with its map, fonts in the font folder too.
    void InstallFirst() {
        orv::VersionMap map;
        for (const auto& [name, content] : FirstLauncher()) {
            WriteFile(LauncherDir() + "/" + name, content);
            orv::VersionEntry entry;
            ASSERT_TRUE(orv::FileMd5(LauncherDir() + "/" + name, &entry.md5, &entry.size));
            map[name] = entry;
        }
        for (const char* font : kFonts) {
            WriteFile(DataHome() + "/fonts/" + font, FirstLauncher().at(font));
        }
        WriteFile(LauncherDir() + "/launcher_version_map.txt", orv::ListedMapText(map, kL1));
    }

    // What the launcher does at its exit after a flow that staged files: a copy of the
    // executable in replace mode, the staged executable replacing the installed one when
    // this flow staged it. Runs in the forked child.
    void Replacement(bool replaceExecutable) {
        if (::chdir(LauncherDir().c_str()) != 0) {
            return;
        }
        ::setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
        const std::string copy = LauncherDir() + "/" + orv::kLauncherCopyName;
        orv::CopyFileReplacing(orv::kLauncherName, copy);
        const std::string source = replaceExecutable ? "./update/launcher.exe" : "";
        const std::string destination = replaceExecutable ? "./launcher.exe" : "";
        orv::RunReplaceMode({source, destination, ""}, 0, copy);
    }

    // The MD5 of `name` in the second build.
    std::string Md5Of(const std::string& name) const {
        std::string md5;
        int32_t size = 0;
        EXPECT_TRUE(orv::FileMd5(builds_.at(kL2) + "/" + name, &md5, &size)) << name;
        return md5;
    }

    // Whether the launcher flow that just ended staged the executable (what the launcher
    // keeps in memory for its exit): it waits in the update folder, not claimed by the
    // installed map.
    bool ExecutableStaged() const {
        const std::string staged = LauncherDir() + "/update/launcher.exe";
        std::string md5;
        int32_t size = 0;
        orv::VersionMap installed;
        orv::ReadMapFile(LauncherDir() + "/launcher_version_map.txt", &installed, nullptr);
        auto claimed = installed.find("launcher.exe");
        return orv::FileMd5(staged, &md5, &size) &&
               (claimed == installed.end() || claimed->second.md5 != md5);
    }

    // The installed map claims the new build's entry of a name only when the file holds
    // it: whatever it does not claim, the next launcher flow fetches again.
    void ExpectNoFalseClaim() {
        orv::VersionMap installed;
        ASSERT_TRUE(
            orv::ReadMapFile(LauncherDir() + "/launcher_version_map.txt", &installed, nullptr));
        for (const auto& [name, content] : SecondLauncher()) {
            auto claimed = installed.find(name);
            std::string why;
            if (claimed != installed.end() && claimed->second.md5 == Md5Of(name)) {
                EXPECT_TRUE(FileEquals(LauncherDir() + "/" + name, content, &why))
                    << "the installed map claims the new " << name << ", but " << why;
            }
        }
    }

    // The launcher folder and the font folder hold the second build, its map is
    // installed and nothing waits.
    void ExpectSecondLauncher() {
        std::string why;
        for (const auto& [name, content] : SecondLauncher()) {
            EXPECT_TRUE(FileEquals(LauncherDir() + "/" + name, content, &why)) << why;
        }
        for (const char* font : kFonts) {
            EXPECT_TRUE(FileEquals(DataHome() + "/fonts/" + font, SecondLauncher().at(font), &why))
                << why;
        }
        std::string version;
        orv::ReadMapVersion(LauncherDir() + "/launcher_version_map.txt", &version, "");
        EXPECT_EQ(version, kL2);
        for (const char* record :
             {"cef_update.txt", "font_update.txt", "staged_launcher_version_map.txt"}) {
            EXPECT_FALSE(fs::exists(LauncherDir() + "/update/" + record)) << record << " left";
        }
        // The installed map names every file as built, so no further flow stages one.
        orv::VersionMap installed;
        ASSERT_TRUE(
            orv::ReadMapFile(LauncherDir() + "/launcher_version_map.txt", &installed, nullptr));
        for (const auto& [name, content] : SecondLauncher()) {
            auto claimed = installed.find(name);
            EXPECT_TRUE(claimed != installed.end() && claimed->second.md5 == Md5Of(name))
                << "the installed map does not name the new " << name;
        }
    }
};

// The names whose change in the launcher folder is the apply's: top-level names of the
// build and the installed map.
ApplyFilter LauncherApply() {
    return [](const std::string& name) {
        if (name == "launcher_version_map.txt") {
            return true;
        }
        for (const auto& [file, content] : SecondLauncher()) {
            if (file.substr(0, file.find('/')) == name) {
                return true;
            }
        }
        return false;
    };
}

TEST_F(KillRestartLauncher, KilledSelfUpdatesEndWithTheExactBuild) {
    const int points = Points();
    const uint32_t seed = Seed();
    SCOPED_TRACE("kill seed " + std::to_string(seed) + " (ORV_KILL_SEED repeats it)");
    std::mt19937 random(seed);

    WriteBuild(kL1, FirstLauncher());
    WriteBuild(kL2, SecondLauncher());
    InstallFirst();
    PublishLauncher(kL2, {kL1});
    Snapshot();

    // One undisturbed update and replacement give the spans the kills are drawn from.
    const ChildResult update =
        RunChild("launcher-update", -1, false, LauncherDir(), LauncherApply());
    ASSERT_EQ(update.code, 0) << update.output;
    ASSERT_TRUE(update.sawApply);
    ASSERT_TRUE(ExecutableStaged());
    const ChildResult replace = RunForked([this] { Replacement(true); }, -1, LauncherDir());
    ASSERT_EQ(replace.code, 0);
    ExpectSecondLauncher();
    const double applyStart = update.firstApplyMs;
    const double applyEnd = std::max(update.lastApplyMs, applyStart + 1.0);
    const double replaceEnd = std::max(replace.endMs, 1.0);
    std::printf("launcher update: %.0f ms, apply from %.0f to %.0f ms; replacement %.1f ms\n",
                update.endMs, applyStart, applyEnd, replaceEnd);

    int killed = 0;
    int aimed = 0;
    int steps[3] = {0, 0, 0};  // download, apply, replacement
    // Where each step's kill is picked from; a kill that came too late for its step (the
    // machine got quieter than at calibration) halves that span.
    double spans[3] = {applyStart, applyEnd - applyStart, replaceEnd};
    auto missed = [&spans](int aim) {
        if (aim >= 0) {
            spans[aim] = std::max(1.0, spans[aim] / 2);
        }
    };
    for (int round = 0; killed < points && round < 4 * points && !HasFailure(); ++round) {
        const int patchOption = 2 - round % 3;
        SCOPED_TRACE("round " + std::to_string(round) + ", PatchOption " +
                     std::to_string(patchOption));
        Restore();
        SetGateAnswer(DefaultAnswer(patchOption));
        for (int inRound = 0;; ++inRound) {
            // Kills go in turn to the download, the apply and the replacement run (in turn
            // with each aimed kill, landed or not, so a step too short to hit here does not
            // hold the others up); then the round runs through.
            const int aim = killed < points && inRound < 3 ? aimed % 3 : -1;
            aimed += aim >= 0 ? 1 : 0;
            std::uniform_real_distribution<double> pick(0.0, aim < 0 ? 0.0 : spans[aim]);
            const double delay = aim < 0 ? -1.0 : pick(random);
            SCOPED_TRACE("kill " + std::to_string(killed + 1) + " aimed at step " +
                         std::to_string(aim) + " after " + std::to_string(delay) + " ms");
            const ChildResult run = RunChild("launcher-update", aim == 0 || aim == 1 ? delay : -1,
                                             aim == 1, LauncherDir(), LauncherApply());
            if (run.killed) {
                ++killed;
                ++steps[run.sawApply ? 1 : 0];
                ExpectNoFalseClaim();
                if (HasFailure()) {
                    return;
                }
                continue;
            }
            ASSERT_EQ(run.code, 0) << "a restarted launcher update failed:\n" << run.output;
            if (aim == 0 || aim == 1) {
                missed(aim);
            }
            const bool staged = ExecutableStaged();
            const ChildResult rep = RunForked([this, staged] { Replacement(staged); },
                                              aim == 2 ? delay : -1, LauncherDir());
            if (rep.killed) {
                ++killed;
                ++steps[2];
                ExpectNoFalseClaim();
                if (HasFailure()) {
                    return;
                }
                continue;
            }
            if (aim == 2) {
                missed(aim);
            }
            ExpectSecondLauncher();
            break;
        }
    }
    std::printf("%d kills: %d in the download, %d in the apply, %d in the replacement (seed %u)\n",
                killed, steps[0], steps[1], steps[2], seed);
    EXPECT_EQ(killed, points);
}

}  // namespace
}  // namespace orvtest
