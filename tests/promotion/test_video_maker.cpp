// The video maker of the video player's tests, built into this program too.
#include "platform/video/test_video.cpp"
