#include "platform/win32/Win32SoundPlayer.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/Win32Text.h"

namespace alertwell {

void Win32SoundPlayer::PlayAsync(const std::string& path) {
  if (path.empty()) return;
  const std::wstring wide = Utf8ToWide(path);
  PlaySoundW(wide.c_str(), nullptr, SND_ASYNC);
}

}  // namespace alertwell
