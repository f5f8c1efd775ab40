# Sourced by bench scripts: own_display WIDTHxHEIGHTxDEPTH starts Xvfb on the
# first free display number, exports DISPLAY and sets xvfb_pid.
own_display() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 "$1" -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display_number <&3 || true
  export DISPLAY=":$display_number"
}
