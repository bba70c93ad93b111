#include "line_editor.h"
#include "std_output.h"
#include "windows.h"
#include "main_menu.h"
#include "keys_help.h"
#include "program_state.h"

namespace shell {

namespace {
constexpr int kFieldWidth = 64;
}  // namespace

void EditDirectoryMask() {
  platform::Window mask_window = nullptr;
  if (!platform::CreateWindow(mask_window,
                              {.outer = {.left = 1, .top = 16, .right = 80, .bottom = 18},
                               .framed = true,
                               .header = "New Directory Mask"})) {
    // Without its window the edit is not offered; the mask stays.
    platform::WriteLineOrDie("Window Error");
    return;
  }
  platform::ShowWindow(mask_window);

  // A mask from the command line may be longer than the field: the field
  // offers its first 64 characters, and Esc keeps the whole mask.
  platform::ShortString<kFieldWidth> text = state::DirectoryMask;
  bool escaped = false;
  platform::EditLine("Mask : ", 17, 3, kFieldWidth, "", state::kMaskEditor, escaped, text);
  if (!escaped) state::DirectoryMask = state::MaskAsEntered(text.View());

  platform::RemoveTopWindow();
  platform::FreeWindow(mask_window);
}

}  // namespace shell
