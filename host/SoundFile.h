#pragma once

#include <memory>

struct sf_private_tag; // libsndfile's SNDFILE

// A libsndfile handle, closed when it goes.
struct SoundFileCloser
{
    void operator() (sf_private_tag* file) const noexcept;
};

using SoundFile = std::unique_ptr<sf_private_tag, SoundFileCloser>;
