#include "help_hook.h"

namespace platform {

HelpProc HelpHandler = nullptr;
std::uint16_t PickHelpTopic = 0;

bool ShowHelp(std::uint16_t topic) {
  if (HelpHandler == nullptr || topic == 0) return false;
  HelpHandler(topic);
  return true;
}

}  // namespace platform
