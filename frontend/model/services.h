// What the front end's models need from the world outside them: message
// boxes, starting programs, the clipboard, the keyboard, the date, files,
// the local channel and the desktop. The window passes its real forms; tests
// pass fakes that record and answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/local_channel.h"

namespace frontend {

// The title of every error box of the front end.
inline constexpr const char* kNoticeTitle = "Notice...";

enum class BoxKind { Error, Information, QuestionYesNo, QuestionYesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

struct MessageBox {
  std::string text;
  std::string title;
  BoxKind kind = BoxKind::Error;
  std::string detail;  // shown on request, e.g. which program file was looked for
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual BoxAnswer show(const MessageBox& box) = 0;

  void notice(const std::string& text, const std::string& detail = {}) {
    show({text, kNoticeTitle, BoxKind::Error, detail});
  }
  bool askYesNo(const std::string& text, const std::string& title) {
    return show({text, title, BoxKind::QuestionYesNo, {}}) == BoxAnswer::Yes;
  }
};

// Starts a Windows-style command line whose first word names a program in
// the program folder; false with a detail that says what was looked for.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  virtual bool start(const std::string& commandLine, const std::string& workingFolder, std::string& detail) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void setText(const std::string& text) = 0;
};

class KeyboardState {
 public:
  virtual ~KeyboardState() = default;
  virtual bool shiftOrControlHeld() const = 0;
};

struct Date {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

class Calendar {
 public:
  virtual ~Calendar() = default;
  virtual Date today() const = 0;
};

// Whether a name can be opened for reading; names relative to the file
// list's folder.
class FileProbe {
 public:
  virtual ~FileProbe() = default;
  virtual bool canRead(const std::string& name) const = 0;
};

class LocalChannel {
 public:
  virtual ~LocalChannel() = default;
  virtual std::optional<std::int64_t> send(const std::string& peer, const platform::LocalMessage& message,
                                           int timeoutMilliseconds) = 0;
};

// Hands a file or a web address to the desktop's handler for it.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual bool open(const std::string& fileOrAddress, std::string& error) = 0;
};

// A name as the file list gives it, relative to `folder` unless it is a
// full path.
std::string nameInFolder(const std::string& folder, const std::string& name);

// The real forms.
class FolderFileProbe final : public FileProbe {
 public:
  explicit FolderFileProbe(std::string folder) : folder_(std::move(folder)) {}
  bool canRead(const std::string& name) const override;

 private:
  std::string folder_;
};

class PlatformLocalChannel final : public LocalChannel {
 public:
  std::optional<std::int64_t> send(const std::string& peer, const platform::LocalMessage& message,
                                   int timeoutMilliseconds) override;
};

class SystemCalendar final : public Calendar {
 public:
  Date today() const override;
};

class PlatformDesktop final : public Desktop {
 public:
  bool open(const std::string& fileOrAddress, std::string& error) override;
};

}  // namespace frontend
