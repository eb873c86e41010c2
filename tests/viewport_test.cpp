// The host's viewports: sizes, the service record and the mapping between
// world points and window pixels.
#include "simhost/host/viewport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simhost/host/host.h"

namespace {

TEST(Viewports, DefaultToOneLargePerspectiveAndTwoSmallerOrthographicViews) {
  simhost::Viewports views;
  ASSERT_EQ(views.count(), 3);
  EXPECT_EQ(views.at(0).camera.projection, simhost::Projection::Perspective);
  EXPECT_EQ(views.at(1).camera.projection, simhost::Projection::Orthographic);
  EXPECT_EQ(views.at(2).camera.projection, simhost::Projection::Orthographic);
  EXPECT_EQ(views.info()->numViewports, 3);
  // add() returns the index of the new view: with 0 to 2 taken, the copy becomes 3, and the
  // record's count follows.
  EXPECT_EQ(views.add(views.at(2)), 3);
  EXPECT_EQ(views.info()->numViewports, 4);
}

TEST(Viewports, ServiceRecordAnswersForTheHostsViewports) {
  simhost::Host host;
  auto *info = static_cast<const ViewportInfo *>(host.service(SERVICE_VIEWPORTS));
  ASSERT_NE(info, nullptr);
  // The service must hand out the very record the host's viewports own, not a copy, so the
  // pointers are compared.
  EXPECT_EQ(info, host.viewports().info());
  const int sizes[3][2] = {{800, 600}, {400, 300}, {320, 240}};
  for (int view = 0; view < 3; ++view) {
    int left = -1, top = -1, width = 0, height = 0;
    ASSERT_EQ(info->rect(view, &left, &top, &width, &height), 1);
    EXPECT_EQ(width, sizes[view][0]);
    EXPECT_EQ(height, sizes[view][1]);
  }
  int unused = 0;
  // Valid indices run from 0 to 2, so 3 and -1 test the first value past either end. A refused
  // call returns 0.
  EXPECT_EQ(info->rect(3, &unused, &unused, &unused, &unused), 0);
  EXPECT_EQ(info->rect(-1, &unused, &unused, &unused, &unused), 0);

  const double world[3] = {0, 0, 0};
  double win[3] = {0, 0, 0};
  // View 1 is 400 by 300, so the origin should land on its centre at 200, 150.
  EXPECT_EQ(info->project(1, world, win), 1);
  EXPECT_NEAR(win[0], 200, 1e-9);  // the top view looks down on the origin
  EXPECT_NEAR(win[1], 150, 1e-9);
  EXPECT_EQ(info->project(7, world, win), 0);
  EXPECT_EQ(info->unproject(7, win, win), 0);
}

TEST(Viewports, UnprojectThenProjectGivesTheWindowPointBack) {
  simhost::Viewports views;
  const double depths[] = {0, 0.02, 0.03, 0.5, 0.95, 1};
  for (int view = 0; view < views.count(); ++view) {
    const simhost::Viewport &viewport = views.at(view);
    for (double fx : {0.0, 0.1, 0.5, 0.77, 1.0}) {
      for (double fy : {0.0, 0.3, 0.5, 1.0}) {
        for (double depth : depths) {
          // The offsets push some points just outside the window: on an 800 wide view, fx of 1
          // gives 800.25, and fy of 0 gives -0.125. The mapping must therefore carry such points
          // through without clamping them to the edges.
          const double win[3] = {fx * viewport.width + 0.25, fy * viewport.height - 0.125, depth};
          double world[3], back[3];
          ASSERT_TRUE(views.unproject(view, win, world));
          ASSERT_TRUE(views.project(view, world, back));
          EXPECT_NEAR(back[0], win[0], 1e-6) << "view " << view << " depth " << depth;
          EXPECT_NEAR(back[1], win[1], 1e-6) << "view " << view << " depth " << depth;
          EXPECT_NEAR(back[2], win[2], 1e-9) << "view " << view;
        }
      }
    }
  }
}

TEST(Viewports, WindowYGrowsDownAndXToTheRight) {
  simhost::Viewports views;
  const double origin[3] = {0, 0, 0}, right[3] = {1, 0, 0}, above[3] = {0, 1, 0};
  // The top view is left out because it looks along the vertical axis, where a point above the
  // origin would not appear higher in the window.
  for (int view : {0, 2}) {  // perspective and front views
    double o[3], r[3], a[3];
    ASSERT_TRUE(views.project(view, origin, o));
    ASSERT_TRUE(views.project(view, right, r));
    ASSERT_TRUE(views.project(view, above, a));
    EXPECT_GT(r[0], o[0]) << "view " << view;
    EXPECT_LT(a[1], o[1]) << "view " << view;
  }
}

TEST(Viewports, PerspectiveViewCannotProjectPointsBehindItsCamera) {
  simhost::Viewports views;
  const simhost::Camera &camera = views.at(0).camera;
  simhost::Orientation axes = simhost::orient(camera.heading, camera.pitch, camera.bank);
  double behind[3];
  // Two units against the forward axis from the camera's position, whichever way the default
  // camera faces.
  for (int i = 0; i < 3; ++i) behind[i] = camera.position[i] - 2 * axes.forward[i];
  double win[3] = {-1, -1, -1};
  EXPECT_FALSE(views.project(0, behind, win));
  // A refused projection leaves the output as it was, so the -1 set above is still there.
  EXPECT_EQ(win[0], -1);
  const double tooNear[3] = {10, 10, -1};  // depth -1 lies behind the camera
  EXPECT_FALSE(views.unproject(0, tooNear, win));
}

TEST(Viewports, LookAtPutsTheTargetAtTheCentre) {
  simhost::Viewport viewport{"Test", 0, 0, 640, 480, {}};
  viewport.camera = simhost::lookAt({3, -2, 5}, {-1, 1, 0}, simhost::Projection::Perspective);
  // Goes through the two halves of the projection separately, world to camera frame and then to
  // window. The unequal sides, giving 320 and 240, would show up swapped axes.
  simhost::Vec3 window =
      simhost::cameraFrameToWindow(viewport, simhost::toCameraFrame(viewport, {-1, 1, 0}));
  EXPECT_NEAR(window[0], 320, 1e-9);
  EXPECT_NEAR(window[1], 240, 1e-9);
}

}  // namespace
