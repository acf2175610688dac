#include "platform/InstanceLock.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace platform {
namespace {

// "Local\<name>": one object per logon session, named after the lock file without its
// folder and extension ("<runtime>/_ORV_LAUNCHER_TW.lock" -> "Local\_ORV_LAUNCHER_TW").
std::wstring ObjectName(const std::string& path) {
    const std::wstring stem = win32::PathOf(path).stem().native();
    return stem.empty() ? std::wstring() : L"Local\\" + stem;
}

}  // namespace

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::TryAcquire(const std::string& path) {
    Release();
    const std::wstring name = ObjectName(path);
    if (name.empty()) {
        return false;
    }
    // A semaphore of one count: whoever takes the count holds the lock. It fails when
    // an object of another kind (the game's mutex) has the name.
    HANDLE semaphore = ::CreateSemaphoreW(nullptr, 1, 1, name.c_str());
    if (semaphore == nullptr) {
        return false;
    }
    if (::WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0) {
        ::CloseHandle(semaphore);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(semaphore);
    return true;
}

void InstanceLock::Release() {
    if (handle_ != -1) {
        HANDLE semaphore = reinterpret_cast<HANDLE>(handle_);
        ::ReleaseSemaphore(semaphore, 1, nullptr);
        ::CloseHandle(semaphore);
        handle_ = -1;
    }
}

bool InstanceLock::IsHeldElsewhere(const std::string& path) {
    const std::wstring name = ObjectName(path);
    if (name.empty()) {
        return false;
    }
    win32::OwnedHandle semaphore(
        ::OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, name.c_str()));
    if (semaphore.Valid()) {
        if (::WaitForSingleObject(semaphore.Get(), 0) != WAIT_OBJECT_0) {
            return true;
        }
        ::ReleaseSemaphore(semaphore.Get(), 1, nullptr);
        return false;
    }
    // A program that guards itself with a named mutex keeps it open while it runs.
    win32::OwnedHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()));
    return mutex.Valid();
}

}  // namespace platform
