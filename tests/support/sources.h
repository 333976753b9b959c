// sources.h — files of the checkout that tests read (the arrow pictures, the packaging files).
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace testing {

// CTest gives the checkout's folder in the environment rather than compiled in, so the test
// objects are the same in every clone and the compiler cache serves them.
inline QString sourcePath(const QString& relative) {
  const QString root = qEnvironmentVariable("GAMES_SOURCE_DIR");
  if (root.isEmpty())
    qFatal("GAMES_SOURCE_DIR is not set: run the tests through ctest");
  return root + '/' + relative;
}

}  // namespace testing
