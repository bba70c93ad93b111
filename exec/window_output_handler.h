#pragma once
// The DOS service handler of a windowed run: takes over the console-output
// services and draws their text inside the rectangle; every other service
// goes on to the handler that was in force before.

#include "service_vector.h"

namespace exec {

// The previous handler, kept beside the handler for passing services on.
extern platform::ServiceHandler PreviousHandlerCopy;

// 02h and 06h with DL other than FFh show DL; 09h shows DS:DX up to "$";
// 40h on handle 1 or 2 shows CX bytes from DS:DX and answers AX = CX. Those
// return with the carry clear and the other registers unchanged. 06h with
// DL = FFh, 40h on other handles and every other service are passed on with
// the registers as the child left them. What is shown is kept for the
// run's last line too (last_output_line.h).
void WindowOutputHandler(platform::Registers& registers);

}  // namespace exec
