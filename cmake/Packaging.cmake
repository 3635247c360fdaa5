# Install rules and the Debian package.
install(TARGETS tapscribe RUNTIME DESTINATION bin)
