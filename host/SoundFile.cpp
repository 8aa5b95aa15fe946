/*
 * Closes a libsndfile handle; unique_ptr calls this only for non-null ones.
 */
#include "host/SoundFile.h"

#include <sndfile.h>

void SoundFileCloser::operator() (sf_private_tag* file) const noexcept
{
    sf_close (file);
}
