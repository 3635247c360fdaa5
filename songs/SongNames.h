#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tapscribe::Songs {

// A file name inside a song, from an archive member or a beatmap, as it may be written under
// the song's folder: its parts joined by "/" ("sb\hit.wav" gives "sb/hit.wav"), empty and
// "." parts dropped. None when the name could reach outside the folder or name a device: a
// ".." part, a leading separator, a colon (a drive letter, or a Windows stream), a control
// byte, a Windows device name (CON, NUL, COM1, ...) as any part, or nothing left at all.
std::optional<std::string> SafeName(std::string_view name);

// The key under which osu! on Windows finds a file: ASCII letters in lower case, "\" as "/".
// Only ASCII letters fold; the bytes of other letters compare as they are.
std::string FoldedName(std::string_view name);

// Whether the name ends in ".osu", in any case.
bool IsMapName(std::string_view name);

// Whether an archive member or folder entry is a folder rather than a file.
bool IsFolderName(std::string_view name);

} // namespace Tapscribe::Songs
