// Small OpenGL ES 3 helpers: programs, and GPU copies of engine meshes and textures that follow
// the engine objects' lifetimes and versions.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng::gl {

// Compiles and links; on failure logs the driver's message with `name` and returns 0.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// Linked programs kept between runs as the driver's own binaries, one file per program in a
// folder. A run that finds all its programs there never starts the driver's shader compiler,
// whose library of built-in functions alone takes megabytes of memory for the whole run. A file
// the driver does not take (another driver or version, a damaged file) is built from source
// again and replaced; without a folder, or where the driver keeps no binaries (WebGL), every
// program is built from source.
class ProgramCache {
public:
    explicit ProgramCache(std::string folder = {});
    // The program from the folder when the driver takes it back, else built from source and
    // kept there; 0 when it does not build (the log says why).
    GLuint build(const char* name, const char* vertexSource, const char* fragmentSource);
    // Whether the folder holds a whole file for this program (the driver may still refuse it).
    bool has(const char* vertexSource, const char* fragmentSource) const;
    int loaded() const { return loaded_; }  // programs taken from the folder so far
    int compiled() const { return compiled_; }  // programs built from source so far
    const std::string& folder() const { return folder_; }

private:
    std::string fileFor(const char* vertexSource, const char* fragmentSource) const;
    GLuint load(const std::string& file) const;
    static std::vector<char> read(const std::string& file);  // empty unless whole
    static void store(GLuint program, const std::string& file);
    std::string folder_, driver_;
    int loaded_ = 0, compiled_ = 0;
};

// Vertex layout shared by every mesh: position, normal, colour, face coordinates.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kUv = 3,
    kInstanceModel = 4,
    kInstanceColor = 8,
    kInstanceParams = 9,
    kInstanceFlash = 10
};

// One instance of a mesh: its model matrix and the material values the scene shaders read.
using InstanceData = InstanceValues;

// Points the bound vertex array's instance attributes at `buffer`, from `byteOffset` on.
void pointInstances(GLuint buffer, size_t byteOffset);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const Mesh> source;
    size_t bytes = 0;  // vertex and index data as uploaded
};

class MeshCache {
public:
    explicit MeshCache(GLuint instanceBuffer) : instances_(instanceBuffer) {}
    ~MeshCache();
    // The GPU copy of `mesh`, uploaded on first use and again after its version changed.
    const GpuMesh& get(const std::shared_ptr<const Mesh>& mesh);
    // Frees copies whose meshes are gone.
    void collect();
    size_t bytes() const;  // of every copy held

private:
    void upload(GpuMesh& g, const Mesh& m);
    GLuint instances_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

class TextureCache {
public:
    ~TextureCache();
    GLuint get(const std::shared_ptr<const Texture>& texture);
    GLuint white();  // 1 x 1 white, for untextured draws
    void collect();
    size_t bytes() const;  // of every picture held, as uploaded

private:
    struct Entry {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const Texture> source;
        int width = 0, height = 0, channels = 0;  // as uploaded
    };
    static void upload(GLuint id, const Texture& t);
    static void uploadRegions(GLuint id, const Texture& t, const std::vector<PixelRegion>& regions);
    std::unordered_map<const Texture*, Entry> textures_;
    GLuint white_ = 0;
};

}  // namespace eng::gl
