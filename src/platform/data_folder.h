#pragma once

#include <QString>
#include <QStringList>

// Where the program's files lie. A portable folder keeps everything beside the program; an
// installed program keeps each person's data in a folder of their own and reads its help texts
// and its installation-wide wiKu.ini from the installation. wiKu and wiku-db follow this one
// rule.
namespace platform {

struct DataFolders {
  bool installed = false;
  QString data;    // wiKu.mdb, output.txt, backups/ and the wiKu.ini whose settings win
  QString shared;  // the help texts, and the installation-wide wiKu.ini when installed

  QString database() const;
  // The wiKu.ini files, the installation-wide defaults first and the person's own last: a
  // setting of a later file wins. A portable folder has one.
  QStringList settingsFiles() const;
};

// The folders of a program whose file lies in PROGRAM_FOLDER: that folder itself when it holds
// wiKu.mdb, or when no installation lies around it (the start-up then says the file is
// missing, as it always did); else the person's data folder and the installation's folder.
DataFolders dataFolders(const QString& programFolder);

// The folder an installation keeps its shared files in, for a program in PROGRAM_FOLDER
// (PREFIX/share/wiku for PREFIX/bin); it need not exist.
QString installationFolder(const QString& programFolder);

// $XDG_DATA_HOME/wiKu, or ~/.local/share/wiKu when that variable is unset, empty or not an
// absolute path (as the XDG base directory rules say).
QString personDataFolder();

// Makes FOLDER with any missing parent, each readable by its owner alone (as the XDG rules ask
// of the folders they name). Returns an empty text, or why it could not be made.
QString makePrivateFolder(const QString& folder);

}  // namespace platform
