#pragma once
#include "app/devices/motor_link.h"  // the link lives beside the controller component
