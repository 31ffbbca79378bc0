// The document fixture for hostile input: after every refusal or odd load
// the tests ask whether the image in the store is still usable, by running a
// grey conversion and a binarization through the document's commands and
// comparing them with the image operations run on the same picture alone.
#pragma once

#include "document/document_fixture.h"

class RobustnessTest : public DocumentTest {
   protected:
    // Runs HLS2 grey and local binarization through the command map; the grey
    // and binary planes and the right pane must be what the operations make
    // of `original` by themselves.
    void ExpectProcessable(const TestPlane& original);

    // A picture shown and taken through grey, binarization and a thinning,
    // loaded before each hostile case.
    std::string LoadPrevious();

    const TestPlane previous = DistinctPicture(6, 5);
};
