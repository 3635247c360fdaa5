// Standard error, byte by byte, to Module.errorBytes(text, inPlace): the stock terminal keeps
// a line until its newline, which would hide the progress line that the program redraws in
// place after each carriage return.
Module['preRun'] = [function () {
  var line = [];
  TTY.default_tty1_ops.put_char = function (tty, byte) {
    if (byte === 10 || byte === 13 || byte === null) {
      Module['errorBytes'](UTF8ArrayToString(line, 0), byte === 13);
      line = [];
    } else if (byte !== 0) {
      line.push(byte);
    }
  };
}];
