// The mesh the game rewrites while it runs: what a shrink leaves and when a reader must upload.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/present/DynamicMesh.h"

namespace kestrel::platform {
namespace {

TEST(DynamicMesh, ShrinkingKeepsOnlyTrianglesOfVerticesThatRemain) {
  HeadlessRuntime runtime;
  auto* mesh = CreateObject("Marks")->AddComponent<DynamicMesh>();
  mesh->Resize(6, 7);  // a stray index past the last whole triangle is dropped
  EXPECT_EQ(mesh->indexCount(), 6u);
  mesh->SetTriangle(0, 0, 1, 2);
  mesh->SetTriangle(3, 2, 3, 5);
  uint64_t seen = mesh->revision();
  mesh->SetVertex(4, {1, 2, 3}, Color{0, 0, 0, 1});
  EXPECT_GT(mesh->revision(), seen) << "a moved vertex needs an upload";

  mesh->Resize(4, 6);
  EXPECT_EQ(mesh->vertexCount(), 4u);
  const std::vector<uint32_t> expected = {0, 1, 2, 0, 0, 0};
  EXPECT_EQ(mesh->indices(), expected);
  seen = mesh->revision();
  mesh->Clear();
  EXPECT_GT(mesh->revision(), seen);
  EXPECT_EQ(mesh->vertexCount(), 0u);
}

}  // namespace
}  // namespace kestrel::platform
