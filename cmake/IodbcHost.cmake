# Programs that call iODBC's installer or Driver Manager in their own process.
#
# Some builds of iODBC (Debian unstable's libiodbc2 3.52.16) call strdup() without its prototype,
# so they keep only the low 32 bits of every pointer it returns, sign-extended: the first free()
# of such a copy, or the first read through it, crashes unless the C heap lies below 2 GiB. The
# heap of a position-independent executable starts beside the executable, far above that; the
# heap of a fixed-address one starts just above its image, well below it. These programs are
# therefore linked at a fixed address, on every release, since nothing can tell a faulty build
# of iODBC from a sound one before it has been called.
function(talsetup_hosts_iodbc target)
  set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE OFF)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()
