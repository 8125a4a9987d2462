// The batch editor's list file (.zlst): the queue's texts as the front end
// sent them, one a line, with each job's state on lines after it. A file of
// plain batch texts is a list file whose jobs all wait, so `zetbatch run`
// reads both.
//
//   ; Zet batch list
//   cd /home/ann/clips
//   Movra one.avi one.mvr /d400000
//   #state done
//   Movra two.avi two.mvr /d400000
//   #state failed 1
//   #tail Error: cannot read two.avi
//
// Lines starting with ';' are comments; "#state" and "#tail" lines belong
// to the job above them. A running job is stored as waiting: it never
// finished.
#pragma once

#include <string>
#include <vector>

#include "batch/model/batch_queue.h"

namespace batch {

std::string listFileText(const BatchQueue& queue);

// Adds the jobs of a list file's text to the queue; the messages of the
// lines it refused.
std::vector<std::string> readListFileText(const std::string& text, BatchQueue& queue);

// Where the list file named `requested` is kept: there, when new files can
// be made in its folder (the replace writes a temporary file beside it),
// else under the same name in the user's settings folder for the toolkit.
std::string listFileLocation(const std::string& requested);

// The queue kept in its list file. Changes worth keeping (not progress) mark
// it; the owner's loop writes it again, through a temporary file, at its own
// pace, so that a thousand texts arriving do not make a thousand writes.
class BatchListStore {
 public:
  BatchListStore(BatchQueue& queue, std::string path);

  const std::string& path() const { return path_; }
  // Reads the file into the queue (a missing file is an empty list); the
  // messages of refused lines.
  std::vector<std::string> load();
  // Writes the list when the queue changed since the last write; false when
  // the write failed (the change stays marked).
  bool saveIfChanged();

 private:
  BatchQueue& queue_;
  std::string path_;
  bool loading_ = false;
  bool changed_ = false;
};

}  // namespace batch
