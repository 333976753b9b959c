"""Reads the target, working folder and arguments of a Windows shortcut (.lnk) as Wine's shell writes it."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Shell Link format: a 76-byte header, then by its flags the target's item list, the link info and the
# counted strings (name, relative path, working folder, arguments, icon). The link info holds the target
# in the ANSI code page only, which cannot spell a Cyrillic folder under an English system, so the target
# is read from the item list, whose file entries carry their long names in UTF-16.

import struct

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON, IS_UNICODE = (
    1 << i for i in range(8))
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


class ShellLink:
    def __init__(self, target, working_dir, arguments, icon):
        self.target, self.working_dir, self.arguments, self.icon = target, working_dir, arguments, icon


def _item_name(item):
    """The name one item adds to the path: a drive, or a file entry's long name (Wine's layout)."""
    kind = item[0] & 0x70
    if kind == 0x20:  # a drive: "C:\"
        return item[1:item.index(b"\0", 1)].decode("ascii")
    if kind == 0x30:  # a file or folder: its long name sits in the block that the item's last word points to
        block = struct.unpack_from("<H", item, len(item) - 2)[0] - 2  # offsets count the item's size word
        name = item[block + 20:len(item) - 2]
        end = next(i for i in range(0, len(name), 2) if name[i:i + 2] == b"\0\0")
        return name[:end].decode("utf-16-le")
    if kind == 0x10:  # the root: My Computer
        return ""
    raise ValueError(f"an item of kind {item[0]:#x}, not one Wine writes for a file")


def read(path):
    data = open(path, "rb").read()
    size, clsid, flags = struct.unpack_from("<I16sI", data, 0)
    if size != 0x4C or clsid != LINK_CLSID or not flags & IS_UNICODE:
        raise ValueError(f"{path} is no shell link with UTF-16 strings")
    pos = size
    target = None
    if flags & HAS_ID_LIST:
        list_size = struct.unpack_from("<H", data, pos)[0]
        pos += 2
        end, parts = pos + list_size, []
        while pos < end:
            item_size = struct.unpack_from("<H", data, pos)[0]
            if item_size == 0:
                break
            parts.append(_item_name(data[pos + 2:pos + item_size]))
            pos += item_size
        pos = end
        parts = [p for p in parts if p]
        target = parts[0] + "\\".join(parts[1:]) if parts else None
    if flags & HAS_LINK_INFO:
        pos += struct.unpack_from("<I", data, pos)[0]
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            strings[flag] = data[pos:pos + 2 * count].decode("utf-16-le").rstrip("\0")
            pos += 2 * count
    return ShellLink(target, strings.get(HAS_WORKING_DIR), strings.get(HAS_ARGUMENTS, ""), strings.get(HAS_ICON))
