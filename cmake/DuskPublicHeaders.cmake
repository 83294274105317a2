# The installed headers, relative to the source tree; a consumer includes
# them as <dusk/FOLDER/NAME.h>, or all at once as <dusk/dusk.h>. dusk/version.h
# is generated into the build tree and installed beside them.
set(DUSK_PUBLIC_HEADERS
  dusk/dusk.h
  dusk/base/picture_size.h
  dusk/base/types.h
  dusk/batch/batch.h
  dusk/batch/recipe.h
  dusk/blit/blit.h
  dusk/blit/surface_impl_family.h
  dusk/blit/surface_impl_mmx.h
  dusk/blit/surface_impl_plain.h
  dusk/effects/displacement_map.h
  dusk/effects/effects.h
  dusk/effects/gray_tint.h
  dusk/effects/scale_down.h
  dusk/file/file.h
  dusk/file/file_results.h
  dusk/image/plugin_abi.h
  dusk/image/plugin_folders.h
  dusk/platform/codepage.h
  dusk/platform/cpu.h
  dusk/platform/file.h
  dusk/platform/machine.h
  dusk/surface/blit_family.h
  dusk/surface/impl_operations.h
  dusk/surface/picture_info.h
  dusk/surface/surface.h
  dusk/surface/surface_impl.h
  dusk/surface/surface_results.h
  dusk/surface/wrap_results.h)
