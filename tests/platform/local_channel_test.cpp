/*
 * Tests the local message channel: the private folder that holds the sockets, sending a message to
 * a named listener, and getting back its numeric answer or no answer. The fixture points
 * XDG_RUNTIME_DIR at a temporary folder, so each test gets its own channel folder.
 * LocalChannelPeer stands for a listener that answers every message with a fixed value and records
 * what arrived. Raw sockets stand in for a dead peer and for a sender announcing too much.
 */
#include "platform/local_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "tests/platform/scoped_environment.h"
#include "tests/support/local_channel_peer.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

class LocalChannelTest : public ::testing::Test {
 protected:
  // Set in the constructor so it is in place before any test body calls into the channel.
  LocalChannelTest() { environment_.set("XDG_RUNTIME_DIR", runtime_.path().string()); }

  // The channel folder expected under the runtime folder.
  std::string folder() const { return runtime_.path().string() + "/zet-video-tools"; }

  zet::testing::TempDir runtime_;
  testing::ScopedEnvironment environment_;
};

TEST_F(LocalChannelTest, FolderIsMadeForTheUserAlone) {
  std::string reason;
  const std::optional<std::string> made = localChannelFolder(reason);
  ASSERT_TRUE(made) << reason;
  EXPECT_EQ(*made, folder());
  struct stat facts {};
  ASSERT_EQ(stat(made->c_str(), &facts), 0);
  // Only the owner may read, write or enter: mode 0700.
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
}

TEST_F(LocalChannelTest, FolderUnderTheTemporaryFolderWithoutARuntimeFolder) {
  environment_.set("XDG_RUNTIME_DIR", std::nullopt);
  environment_.set("TMPDIR", runtime_.path().string());
  std::string reason;
  // Without a runtime folder, the folder lives under TMPDIR and its name ends with the effective
  // user id, for example zet-video-tools-1000 for user 1000.
  EXPECT_EQ(localChannelFolder(reason), runtime_.path().string() + "/zet-video-tools-" + std::to_string(geteuid()));
}

TEST_F(LocalChannelTest, FolderOthersMayEnterOrThatIsNoFolderIsRefused) {
  std::string reason;
  ASSERT_EQ(mkdir(folder().c_str(), 0755), 0);
  // chmod after mkdir sets exactly 0755, whatever the umask took away.
  ASSERT_EQ(chmod(folder().c_str(), 0755), 0);
  EXPECT_FALSE(localChannelFolder(reason));
  EXPECT_NE(reason.find("other users may enter it"), std::string::npos) << reason;
  // With the folder refused, sending fails as well.
  EXPECT_FALSE(sendLocalMessage("peer", {}, 50));

  ASSERT_EQ(rmdir(folder().c_str()), 0);
  // A link to a folder in the folder's place is refused as not a folder, so the link is not
  // followed.
  ASSERT_EQ(symlink(runtime_.path().string().c_str(), folder().c_str()), 0);
  EXPECT_FALSE(localChannelFolder(reason));
  EXPECT_NE(reason.find("not a folder"), std::string::npos) << reason;
}

TEST_F(LocalChannelTest, FolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder to another user";
  ASSERT_EQ(mkdir(folder().c_str(), 0700), 0);
  // Gives the folder to another user id with mode 0700, so only the ownership check can refuse it.
  ASSERT_EQ(chown(folder().c_str(), 65534, 65534), 0);
  std::string reason;
  EXPECT_FALSE(localChannelFolder(reason));
  EXPECT_NE(reason.find("belongs to another user"), std::string::npos) << reason;
}

TEST_F(LocalChannelTest, MessageReachesTheListeningPeerAndItsAnswerComesBack) {
  zet::testing::LocalChannelPeer peer("window-4242", -17476);
  ASSERT_TRUE(peer.listening()) << peer.reason();

  // Every field must arrive unchanged, and each send returns the peer's fixed answer.
  const LocalMessage sent{0x004A, 99, 4660, {'h', 'i', 0}};
  EXPECT_EQ(sendLocalMessage("window-4242", sent, 2000), -17476);
  // A message with empty data is carried and answered as well.
  EXPECT_EQ(sendLocalMessage("window-4242", {0x0900, 1, 0, {}}, 2000), -17476);
  const std::vector<LocalMessage> received = peer.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, 0x004Au);
  EXPECT_EQ(received[0].sender, 99u);
  EXPECT_EQ(received[0].value, 4660u);
  EXPECT_EQ(received[0].data, sent.data);
  EXPECT_EQ(received[1].message, 0x0900u);
  EXPECT_TRUE(received[1].data.empty());
}

TEST_F(LocalChannelTest, NobodyListeningOrABadNameIsNoAnswer) {
  EXPECT_FALSE(sendLocalMessage("window-1", {0x0900, 1, 0, {}}, 1000));
  std::string reason;
  // Names with a slash, or equal to "..", are refused, so a name cannot leave the channel folder.
  EXPECT_FALSE(LocalChannelListener::listen("a/b", reason));
  EXPECT_FALSE(LocalChannelListener::listen("..", reason));
  EXPECT_FALSE(sendLocalMessage("../x", {}, 100));
}

TEST_F(LocalChannelTest, PeerThatDoesNotAnswerInTimeIsNoAnswer) {
  std::string reason;
  std::unique_ptr<LocalChannelListener> listener = LocalChannelListener::listen("slow", reason);
  ASSERT_TRUE(listener) << reason;
  // A listener that is never served leaves the sender waiting, and after its 100 ms the send has
  // no answer.
  EXPECT_FALSE(sendLocalMessage("slow", {18500, 1, 0, {}}, 100));  // nobody serves the listener
}

TEST_F(LocalChannelTest, SocketOfADeadPeerIsTakenOverAndALivePeerKeepsItsName) {
  std::string reason;
  ASSERT_TRUE(localChannelFolder(reason));
  // What a peer killed without cleaning up leaves: a bound socket nobody listens on.
  const int left = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder() + "/editor";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // sizeof address covers the whole zeroed structure, which holds the NUL after the path.
  ASSERT_EQ(bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing without listening leaves the socket file behind, as a killed peer would.
  close(left);

  std::unique_ptr<LocalChannelListener> first = LocalChannelListener::listen("editor", reason);
  ASSERT_TRUE(first) << reason;
  // While first listens the name is taken, and the reason says so.
  EXPECT_FALSE(LocalChannelListener::listen("editor", reason));
  EXPECT_NE(reason.find("another program listens under this name"), std::string::npos) << reason;
  first.reset();
  // Dropping the listener removes its socket file.
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // removed with its listener
}

TEST_F(LocalChannelTest, SenderAnnouncingTooMuchIsDroppedAndTheNextIsAnswered) {
  // One byte more than the largest data allowed.
  LocalMessage tooLarge{1, 0, 0, std::vector<std::uint8_t>(kLargestLocalMessageData + 1)};
  // Refused before any channel folder was made, so the size is checked before any connection is
  // tried.
  EXPECT_FALSE(sendLocalMessage("peer", tooLarge, 100));  // refused before sending
  std::string reason;
  ASSERT_TRUE(localChannelFolder(reason)) << reason;

  // A hostile sender's header that announces more than any message carries,
  // waiting before the peer serves.
  const int raw = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder() + "/peer";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // The listener must exist before the raw socket connects to its path.
  std::unique_ptr<LocalChannelListener> listener = LocalChannelListener::listen("peer", reason);
  ASSERT_TRUE(listener) << reason;
  ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Six 32-bit words, 24 bytes in all, whose second word holds the largest 32-bit value.
  const std::uint32_t header[6] = {1, 0xFFFFFFFF, 0, 0, 0, 0};
  ASSERT_EQ(send(raw, header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
  int answered = 0;
  // Serves for 100 ms. The handler counts its calls and must never run for the oversized header.
  listener->serve([&](const LocalMessage&) { return std::int64_t{++answered}; }, 100);
  EXPECT_EQ(answered, 0);
  char answer[8];
  // A zero or failed receive shows the listener closed the connection without writing an answer.
  EXPECT_LE(recv(raw, answer, sizeof answer, 0), 0);  // closed unanswered
  close(raw);
  listener.reset();

  zet::testing::LocalChannelPeer peer("peer", 3);
  ASSERT_TRUE(peer.listening()) << peer.reason();
  // A fresh peer under the same name answers 3, so the name works again after the dropped sender.
  EXPECT_EQ(sendLocalMessage("peer", {1, 0, 0, {1, 2, 3}}, 2000), 3);
}

}  // namespace
}  // namespace platform
