#pragma once
// The automation tests' fixture: a server on a socket in a temporary folder over the test
// windows, and a client connected to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AutomationClient.h"
#include "TestWindows.h"
#include "support/TempDir.h"
#include "uikit/automation/AutomationServer.h"

namespace orvtest {

class AutomationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.Listen(path_, &error)) << error;
        client_ = std::make_unique<AutomationClient>(path_);
        ASSERT_TRUE(client_->Connected());
    }

    Json::Value Ask(const std::string& request) { return client_->Ask(request); }

    TempDir dir_;
    const std::string path_ = dir_ / "automation.sock";
    TestWindows windows_;
    uikit::AutomationServer server_{[this] { return windows_.List(); }};
    std::unique_ptr<AutomationClient> client_;
};

}  // namespace orvtest
