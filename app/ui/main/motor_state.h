#pragma once
#include "app/devices/motor_state.h"  // the flags live beside the controller component
