// linux/display.cpp — the program's QApplication: XWayland where a Wayland session has it, X11 painting without shared memory.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/display.h"

#include <QFile>
#include <QFileInfo>

namespace tk::detail {

namespace {

constexpr char kNoMitShm[] = "QT_XCB_NO_MITSHM";
constexpr char kPlatform[] = "QT_QPA_PLATFORM";
bool noMitShmIsOurs = false;
bool platformIsOurs = false;

// Runs inside QApplication's constructor once the platform integration
// exists (the X11 connection has read the variable) and before anything else
// of Qt's starts: the D-Bus thread, whose autolaunch forks a bus daemon that
// outlives the game, comes later. Nothing the game starts inherits our choice.
void forgetOurVariables() {
  if (noMitShmIsOurs) {
    noMitShmIsOurs = false;
    qunsetenv(kNoMitShm);
  }
  if (platformIsOurs) {
    platformIsOurs = false;
    qunsetenv(kPlatform);
  }
}

void forgetAtStart() {
  static const bool added = (qAddPreRoutine(forgetOurVariables), true);
  Q_UNUSED(added);
}

// A Wayland session with an X server beside it (XWayland), and no platform
// asked for by the player (variable or -platform).
bool xwaylandIsThere(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty(kPlatform) || qEnvironmentVariableIsEmpty("DISPLAY"))
    return false;
  for (int i = 1; i < argc; ++i)
    if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
      return false;
  return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// Whether opening the session bus can start a process: no address given and
// no bus socket in the runtime folder, so D-Bus autolaunches one.
[[maybe_unused]] bool sessionBusWouldBeLaunched() {
  if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
    return false;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  return runtime.isEmpty() || !QFileInfo(QFile::decodeName(runtime + "/bus")).exists();
}

// Sets a variable of Qt's for the start alone; it is taken away again inside QApplication's constructor.
void setForStart(const char* name, const char* value, bool& ours) {
  qputenv(name, value);
  ours = true;
  forgetAtStart();
}

}  // namespace

std::unique_ptr<QApplication> newQApplication(int& argc, char** argv) {
  // Qt after 6.4 may hand the variables to a bus daemon it launches (below).
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  const bool busSafe = !sessionBusWouldBeLaunched();
#else
  const bool busSafe = true;
#endif
  // Where a Wayland session has XWayland, the windows go there: the window
  // manager then places them where they were designed, draws their title bars
  // with the buttons asked for, and the boxes open centred, which no Wayland
  // client can ask for. Native Wayland stays for a session without an X
  // server, should the X server refuse the game, and for a player who asks.
  if (busSafe && xwaylandIsThere(argc, argv))
    setForStart(kPlatform, "xcb;wayland", platformIsOurs);
  // On X11 the windows change a few small rectangles at a time. Through
  // shared memory each paint first waits on a round trip to the server and
  // every flush brings an event back; copying those few pixels over the
  // connection costs less. Whoever set the variable keeps their choice.
  //
  // Qt 6.4 opens the session bus only after the X11 connection has read the
  // variable. Later Qt (6.8) opens it first, while creating the platform's
  // services: where that would launch a bus, the game paints as Qt chooses
  // rather than hand the variable to the bus daemon.
  if (busSafe && !qEnvironmentVariableIsSet(kNoMitShm))
    setForStart(kNoMitShm, "1", noMitShmIsOurs);
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace tk::detail
