// Decodes MP3s the way beatoraja does (JLayer through libGDX): every frame from the first, the
// Xing/Info tag frame too, and no sample dropped at either end.
//   java -cp jl.jar:. JLayerDecode IN.mp3 OUT.raw [IN.mp3 OUT.raw]...
// Each OUT.raw gets 16-bit little-endian samples, channels interleaved; one line per file on
// standard output: "RATE CHANNELS". One JVM for every file keeps the run short.
import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStream;

import javazoom.jl.decoder.Bitstream;
import javazoom.jl.decoder.Decoder;
import javazoom.jl.decoder.Header;
import javazoom.jl.decoder.SampleBuffer;

public class JLayerDecode {
    public static void main(String[] args) throws Exception {
        for (int i = 0; i + 1 < args.length; i += 2) {
            decode(args[i], args[i + 1]);
        }
    }

    private static void decode(String in, String out) throws Exception {
        int rate = 0, channels = 0;
        try (InputStream input = new BufferedInputStream(new FileInputStream(in));
             OutputStream output = new BufferedOutputStream(new FileOutputStream(out))) {
            Bitstream bitstream = new Bitstream(input);
            Decoder decoder = new Decoder();
            for (Header header; (header = bitstream.readFrame()) != null; bitstream.closeFrame()) {
                SampleBuffer samples = (SampleBuffer) decoder.decodeFrame(header, bitstream);
                rate = samples.getSampleFrequency();
                channels = samples.getChannelCount();
                short[] buffer = samples.getBuffer();
                int length = samples.getBufferLength();
                byte[] bytes = new byte[length * 2];
                for (int j = 0; j < length; j++) {
                    bytes[2 * j] = (byte) buffer[j];
                    bytes[2 * j + 1] = (byte) (buffer[j] >> 8);
                }
                output.write(bytes);
            }
        }
        System.out.println(rate + " " + channels);
    }
}
