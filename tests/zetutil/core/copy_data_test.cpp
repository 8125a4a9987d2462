/*
 * Tests CopyData, which looks up the receiver registered for a window handle, calls it with the
 * sender, value, byte count and data pointer, and returns its answer. A window with no receiver in
 * this process goes to a peer listening on a local channel named after the handle. Unknown
 * handles, unregistered windows and receivers that throw all answer zero. Registration is keyed by
 * handle address, and a later registration replaces an earlier one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "tests/platform/scoped_environment.h"
#include "tests/support/local_channel_peer.h"
#include "tests/support/temp_dir.h"
#include "zetutil/core/copy_data.h"
#include "zetutil/core/window_messages.h"
#include "zetutil.h"

namespace {

// Stand-ins for window handles: only their addresses matter.
int firstWindow;
int secondWindow;

class CopyDataTest : public ::testing::Test {
 protected:
  // Both windows are unregistered after each test, so receivers that capture a test's locals by
  // reference are never called once those locals are gone.
  void TearDown() override {
    zet::unregisterCopyDataReceiver(&firstWindow);
    zet::unregisterCopyDataReceiver(&secondWindow);
  }
};

TEST_F(CopyDataTest, DeliversTheMessageToTheRegisteredWindow) {
  uintptr_t seenSender = 0;
  uintptr_t seenValue = 0;
  uint32_t seenCount = 0;
  const void* seenData = nullptr;
  // The receiver gets the caller's own data pointer, not a copy, and its return value, 77, becomes
  // CopyData's result.
  zet::registerCopyDataReceiver(&firstWindow, [&](uintptr_t sender, uintptr_t dataValue, uint32_t byteCount,
                                                  const void* data) -> intptr_t {
    seenSender = sender;
    seenValue = dataValue;
    seenCount = byteCount;
    seenData = data;
    return 77;
  });
  const char command[] = "open clip.avi";
  EXPECT_EQ(CopyData(&firstWindow, 5, 9, sizeof command, command), 77);
  EXPECT_EQ(seenSender, 5u);
  EXPECT_EQ(seenValue, 9u);
  EXPECT_EQ(seenCount, sizeof command);
  EXPECT_EQ(seenData, command);
}

TEST_F(CopyDataTest, UnknownOrClosedWindowsAnswerZero) {
  int calls = 0;
  zet::registerCopyDataReceiver(&firstWindow, [&](uintptr_t, uintptr_t, uint32_t, const void*) -> intptr_t {
    ++calls;
    return 1;
  });
  EXPECT_EQ(CopyData(nullptr, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(CopyData(&secondWindow, 0, 0, 0, nullptr), 0);
  // A handle that points at nothing is never looked behind.
  EXPECT_EQ(CopyData(reinterpret_cast<void*>(uintptr_t{0xdead0}), 0, 0, 0, nullptr), 0);
  zet::unregisterCopyDataReceiver(&firstWindow);
  EXPECT_EQ(CopyData(&firstWindow, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(CopyDataTest, DataForAWindowOfAnotherProgramGoesToTheProgramListeningForIt) {
  zet::testing::TempDir runtime;
  // XDG_RUNTIME_DIR points at a private directory for this test only, so the peer's channel lives
  // there.
  platform::testing::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  void* window = reinterpret_cast<void*>(uintptr_t{4321});
  // The peer listens under the name derived from this handle and answers every message with 55.
  zet::testing::LocalChannelPeer peer(zet::windowPeerName(window), 55);
  ASSERT_TRUE(peer.listening()) << peer.reason();

  const char command[] = "open clip.avi";
  EXPECT_EQ(CopyData(window, 5, 1, sizeof command, command), 55);
  EXPECT_EQ(CopyData(window, 5, 1, 4, nullptr), 0);  // bytes announced, none given: nothing sent
  const std::vector<platform::LocalMessage> received = peer.received();
  // Only the first call reached the peer.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, 0x004Au);
  EXPECT_EQ(received[0].sender, 5u);
  EXPECT_EQ(received[0].value, 1u);
  EXPECT_EQ(std::string(received[0].data.begin(), received[0].data.end()), std::string(command, sizeof command));
}

TEST_F(CopyDataTest, ALaterRegistrationReplacesTheReceiver) {
  zet::registerCopyDataReceiver(&firstWindow,
                                [](uintptr_t, uintptr_t, uint32_t, const void*) -> intptr_t { return 1; });
  // The second receiver replaces the first, so the answer is 2.
  zet::registerCopyDataReceiver(&firstWindow,
                                [](uintptr_t, uintptr_t, uint32_t, const void*) -> intptr_t { return 2; });
  EXPECT_EQ(CopyData(&firstWindow, 0, 0, 0, nullptr), 2);
}

TEST_F(CopyDataTest, AReceiverMayUnregisterWindowsWhileItRuns) {
  zet::registerCopyDataReceiver(&secondWindow,
                                [](uintptr_t, uintptr_t, uint32_t, const void*) -> intptr_t { return 3; });
  // The receiver unregisters its own window and calls CopyData again from inside the call: 3 + 10
  // = 13; after that, the first window answers 0.
  zet::registerCopyDataReceiver(&firstWindow, [](uintptr_t, uintptr_t, uint32_t, const void*) -> intptr_t {
    zet::unregisterCopyDataReceiver(&firstWindow);
    return CopyData(&secondWindow, 0, 0, 0, nullptr) + 10;
  });
  EXPECT_EQ(CopyData(&firstWindow, 0, 0, 0, nullptr), 13);
  EXPECT_EQ(CopyData(&firstWindow, 0, 0, 0, nullptr), 0);
}

TEST_F(CopyDataTest, AFailingReceiverAnswersZero) {
  // The exception does not leave CopyData; the call answers 0.
  zet::registerCopyDataReceiver(&firstWindow, [](uintptr_t, uintptr_t, uint32_t, const void*) -> intptr_t {
    throw std::runtime_error("window gone");
  });
  EXPECT_EQ(CopyData(&firstWindow, 0, 0, 0, nullptr), 0);
}

}  // namespace
