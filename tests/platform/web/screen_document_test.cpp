#include "platform/web/screen_document.hpp"

#include <gtest/gtest.h>
