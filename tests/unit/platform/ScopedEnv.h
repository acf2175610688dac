#pragma once
// Sets (or unsets) an environment variable for one test and restores it afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace orvtest {

inline void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");  // an empty value removes the variable
#else
    ::unsetenv(name);
#endif
}

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) {
            old_ = old;
        }
        if (value) {
            SetEnv(name, value->c_str());
        } else {
            UnsetEnv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            SetEnv(name_.c_str(), old_->c_str());
        } else {
            UnsetEnv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace orvtest
