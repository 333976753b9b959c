// studio.cpp — anchors the studio texts in the common library.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/studio.h"
