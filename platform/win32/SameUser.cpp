#include "platform/win32/SameUser.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "platform/win32/WideText.h"

namespace platform::win32 {
namespace {

// The user of a token, or empty.
std::vector<unsigned char> TokenUser(HANDLE token) {
    DWORD size = 0;
    ::GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || ::GetTokenInformation(token, ::TokenUser, buffer.data(), size, &size) == 0) {
        return {};
    }
    return buffer;
}

std::vector<unsigned char> ProcessUser(HANDLE process) {
    HANDLE token = nullptr;
    if (::OpenProcessToken(process, TOKEN_QUERY, &token) == 0) {
        return {};
    }
    std::vector<unsigned char> user = TokenUser(token);
    ::CloseHandle(token);
    return user;
}

PSID SidOf(const std::vector<unsigned char>& user) {
    return user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
}

// The current user, read once: a process's user never changes.
const std::vector<unsigned char>& OwnUser() {
    static const std::vector<unsigned char> user = ProcessUser(::GetCurrentProcess());
    return user;
}

// True for the well-known ids that may hold access to a user's own folders.
bool IsSystemOrAdministrators(PSID sid) {
    return ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

}  // namespace

std::wstring CurrentUserSidText() {
    LPWSTR text = nullptr;
    if (SidOf(OwnUser()) == nullptr || ::ConvertSidToStringSidW(SidOf(OwnUser()), &text) == 0) {
        return {};
    }
    std::wstring result(text);
    ::LocalFree(text);
    return result;
}

bool IsCurrentUser(PSID sid) {
    const PSID own = SidOf(OwnUser());
    return sid != nullptr && own != nullptr && ::IsValidSid(sid) && ::EqualSid(sid, own) != 0;
}

bool ProcessIsCurrentUser(DWORD pid) {
    OwnedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.Valid()) {
        return false;
    }
    std::vector<unsigned char> user = ProcessUser(process.Get());
    return IsCurrentUser(SidOf(user));
}

PrivateSecurity::PrivateSecurity() {
    const std::wstring sid = CurrentUserSidText();
    if (sid.empty()) {
        return;
    }
    // Protected (no inherited entries), full access for the user, inherited by children.
    const std::wstring text = L"D:P(A;OICI;FA;;;" + sid + L")";
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                               &descriptor_, nullptr) == 0) {
        descriptor_ = nullptr;
        return;
    }
    attributes_.nLength = sizeof(attributes_);
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
}

PrivateSecurity::~PrivateSecurity() {
    if (descriptor_ != nullptr) {
        ::LocalFree(descriptor_);
    }
}

bool IsPrivateToCurrentUser(const std::wstring& path) {
    PSID owner = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // An elevated process's new objects belong to the administrators, not to the user.
    // No access list at all means everyone may do anything.
    bool ok = (IsCurrentUser(owner) || IsSystemOrAdministrators(owner)) && acl != nullptr;
    for (DWORD i = 0; ok && i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (::GetAce(acl, i, &entry) == 0) {
            ok = false;
            break;
        }
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
            ok = IsCurrentUser(sid) || IsSystemOrAdministrators(sid);
        } else if (header->AceType != ACCESS_DENIED_ACE_TYPE) {
            ok = false;  // object and callback entries are not ours to judge
        }
    }
    ::LocalFree(descriptor);
    return ok;
}

}  // namespace platform::win32
