// Form1: the program's one window, its layout and its event handlers.
#pragma once

#include <cstdint>

#include "forms.hpp"

namespace window {

// The description the runtime builds the program from.
const forms::ProgramDescription& Form1Program();

std::int32_t Form_Load(forms::Form& form);
std::int32_t Command1_MouseDown(forms::Form& form, std::int16_t button, std::int16_t shift, float x, float y);
std::int32_t Command1_MouseUp(forms::Form& form, std::int16_t button, std::int16_t shift, float x, float y);

}  // namespace window
