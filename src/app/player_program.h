// Where the window program finds the player program, and how it starts it.
#pragma once

#include <QString>
#include <QStringList>

#include "controls/context.h"
#include "play/player_process.h"

namespace yz {

// Beside the window program (the build tree), the install folder relative to
// the program, then the install folder the build was configured for.
QStringList PlayerProgramCandidates();
// The first candidate that is an executable file; the last one when none is
// (so that a failure to start names where it was looked for).
QString FindPlayerProgram();
// The player program's file name.
QString PlayerProgramName();
// The player program's arguments for the requests' proxy and certificates,
// so that its pages go the way the requests go.
QStringList PlayerNetworkArguments(const Addresses& addresses);
// The options of a player found by FindPlayerProgram, started with
// `arguments` (the proxy and the certificate bundle of the requests).
PlayerProcess::Options DefaultPlayerOptions(QStringList arguments = {});

}  // namespace yz
