#pragma once
// The GL state another view's drawing may leave behind (outlines, culling
// of every face, a second texture unit on with a black texture), set for
// the life of the object and then put back: a view drawn meanwhile must
// show none of it.

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/os/pirn_gl.h"

namespace pirn_test {

class OtherDrawingState {
public:
    OtherDrawingState() {
        const pirn::GlEntryPoints& gl = pirn::GetGlEntryPoints();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        if (gl.activeTexture) {
            const unsigned char texel[3] = {0, 0, 0};
            glGenTextures(1, &black_);
            gl.activeTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, black_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glEnable(GL_TEXTURE_2D);
            gl.activeTexture(GL_TEXTURE0);
        }
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT_AND_BACK);
    }
    ~OtherDrawingState() {
        glPopAttrib();
        if (black_) glDeleteTextures(1, &black_);
    }
    OtherDrawingState(const OtherDrawingState&) = delete;
    OtherDrawingState& operator=(const OtherDrawingState&) = delete;

    // False when the second texture unit could not be set (no
    // glActiveTexture): the test has less to show.
    bool HasSecondUnit() const { return black_ != 0; }

private:
    GLuint black_ = 0;
};

}  // namespace pirn_test
