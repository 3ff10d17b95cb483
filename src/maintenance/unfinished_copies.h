#pragma once

#include <QString>
#include <QStringList>

// The files a copy of the database is written to before it takes its name: a backup's
// "NAME.part", a restore's incoming file, a key change's new copy. A run stopped midway leaves
// them behind, as large as the book; a later run removes them, but never one that a live
// process is still writing.
namespace maintenance {

// A writer's hold on its unfinished copy PATH: made new, readable by its owner only, and
// claimed for as long as this lives, so that no other run takes it for a leftover.
class CopyClaim {
 public:
  explicit CopyClaim(const QString& path);
  ~CopyClaim();
  CopyClaim(const CopyClaim&) = delete;
  CopyClaim& operator=(const CopyClaim&) = delete;

  // False when PATH existed already or cannot be made.
  bool isHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// The name a copy to TARGET has until it is whole: "TARGET.part".
QString partialCopyPath(const QString& target);
bool isPartialCopy(const QString& path);

// Removes the unfinished copy PATH, and the journal the engine may have left beside it, unless
// a live writer claims it. Whether it removed anything.
bool removeUnlessClaimed(const QString& path);

// Where a restore puts the backup's content before it replaces DATABASE with it.
QString incomingRestorePath(const QString& database);

// Removes every unfinished copy of DATABASE, in its backups folder and beside it, that no live
// writer claims; their paths. Only for the holder of the program's lock: restores and key
// changes hold it while they write, and do not claim all they write.
QStringList removeUnfinishedCopies(const QString& database);

}  // namespace maintenance
