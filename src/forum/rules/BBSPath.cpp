/*
 * Starts a new record with capture 1 and null strings.
 */
#include "forum/rules/BBSPath.h"

BBSPath::BBSPath() : mCapture(1) {}
