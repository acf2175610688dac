#pragma once
// Replacing the launcher's own files after it has exited: the launcher starts a copy
// of itself in replace mode and ends; the copy waits, installs the staged executable,
// browser runtime and fonts, optionally starts the new launcher, and deletes itself.
#include <string>
#include <vector>

namespace orv {

inline constexpr const char* kLauncherName = "launcher.exe";
inline constexpr const char* kLauncherCopyName = "launcher_temp.exe";
inline constexpr int kReplaceWaitMs = 4000;

// Copies the launcher folder's launcher.exe to launcher_temp.exe and starts that copy
// in replace mode: with `replaceExecutable` the staged update/launcher.exe replaces
// the installed one; `programToStart` (may be empty) runs when it is done. Runs on
// the UI thread; does not wait. False when the copy could not be started.
bool ReplaceLauncher(const std::string& programToStart, bool replaceExecutable);

// The replace mode itself, in the copy: `arguments` are source, destination and the
// program to start. Waits `waitMs`, copies source over destination when both are
// given, applies the staged browser runtime and fonts, starts the program, and
// deletes the running executable (`selfPath`, when given, instead) when its file name
// is kLauncherCopyName. With other than three arguments it only deletes itself. Every
// failure is ignored.
void RunReplaceMode(const std::vector<std::string>& arguments, int waitMs = kReplaceWaitMs,
                    const std::string& selfPath = "");

}  // namespace orv
