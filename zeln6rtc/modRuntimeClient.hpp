// modRuntimeClient: the program's start-up.
#ifndef MODRUNTIMECLIENT_HPP
#define MODRUNTIMECLIENT_HPP

#include <QString>
#include <QStringList>
#include <memory>

class frmRuntimeClient;

namespace modRuntimeClient {

// The value of a command-line switch ("/Y", "-Y", ... given as "/Y"): the text after it,
// after one optional "=", ":" or blank, up to the next blank; an empty value goes on to
// the next occurrence. Letters in either case; a switch begins a word.
QString fu_commandSwitch(const QString& commandLine, const QString& option);
// "/X" first, else "-X"; trimmed.
QString fu_switchValue(const QString& commandLine, QChar letter);

// Runs start-up steps 1 to 9 with the program's arguments (without its name) and the
// folder of its help collection. Returns -1 with the main window in `main` when the
// program goes on running, else the exit code of a start-up that ended the program.
inline constexpr int kRunning = -1;
int fu_start(const QStringList& arguments, const QString& programDir, std::unique_ptr<frmRuntimeClient>& main);

}  // namespace modRuntimeClient

#endif
