#pragma once
// The Theora decoder, bound at run time: its library (and the drawing libraries it brings
// along) is mapped when the first video is opened, not at start-up. Code includes this
// header instead of <theora/theora.h> and calls the decoder by its usual names.
#include "platformLinux/linuxLibrary.h"

#include <theora/theora.h>

#define ORVANE_THEORA_FUNCTIONS(X)                                                    \
   X(theora_clear) X(theora_comment_clear) X(theora_comment_init) X(theora_decode_header) \
   X(theora_decode_init) X(theora_decode_packetin) X(theora_decode_YUVout)              \
   X(theora_granule_frame) X(theora_granule_time) X(theora_info_clear) X(theora_info_init)

namespace TheoraBinding
{
   ORVANE_DECLARE_BINDING(ORVANE_THEORA_FUNCTIONS)
}

#ifndef ORVANE_THEORA_BINDING
#define theora_clear (TheoraBinding::gFunctions.theora_clear)
#define theora_comment_clear (TheoraBinding::gFunctions.theora_comment_clear)
#define theora_comment_init (TheoraBinding::gFunctions.theora_comment_init)
#define theora_decode_header (TheoraBinding::gFunctions.theora_decode_header)
#define theora_decode_init (TheoraBinding::gFunctions.theora_decode_init)
#define theora_decode_packetin (TheoraBinding::gFunctions.theora_decode_packetin)
#define theora_decode_YUVout (TheoraBinding::gFunctions.theora_decode_YUVout)
#define theora_granule_frame (TheoraBinding::gFunctions.theora_granule_frame)
#define theora_granule_time (TheoraBinding::gFunctions.theora_granule_time)
#define theora_info_clear (TheoraBinding::gFunctions.theora_info_clear)
#define theora_info_init (TheoraBinding::gFunctions.theora_info_init)
#endif
