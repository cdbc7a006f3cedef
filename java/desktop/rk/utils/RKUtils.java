package rk.utils;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.Arrays;

/**
 * The app's Java side as a desktop has it: no ads network, no store, no camera. It answers every action
 * the way a desktop would (ads ready, shown and closed; pictures shared into a folder; mails written as
 * files) and logs each one. Folders live under the system property "rk.dataDir" (the host's data
 * folder). Later answers go through the answer queue that the host drains on its main thread.
 */
public final class RKUtils {
    private RKUtils() {}

    private static native void cppcallback(int result, String data, int action);

    private static native void cpplog(String text);

    /** How long a full-screen ad or the more-games panel stays up, on the engine clock. */
    private static final long FULL_SCREEN_MILLIS = 1000;

    private static final AnswerQueue queue = new AnswerQueue();
    private static boolean bannerShown = false;
    private static int mailCount = 0;

    // ---- send: no answer

    public static synchronized void cpp_actionvoid(int action, String data) {
        log("action " + action + " \"" + data + "\"");
        switch (action) {
            case 2 -> writeMail(data);
            case 8 -> sharePicture(data);
            case 12 -> bannerShown = true;
            case 13 -> bannerShown = false;
            case 16 -> queue.add(0, "", 16, 0); // the back key of the home page: quit
            case 25 -> showFullScreen(68, 69, data);
            case 31, 42, 135 -> showFullScreen(119, 120, data);
            case 6001 -> queue.add(0, "Y", 6002, 0);
            default -> {}
        }
    }

    // ---- ask: an answer at once

    public static synchronized String cpp_action_retstring(int action, String data) {
        String answer = answer(action, data == null ? "" : data);
        log("ask " + action + " \"" + data + "\" -> \"" + answer + "\"");
        return answer;
    }

    private static String answer(int action, String data) {
        return switch (action) {
            case 5 -> folder("album");
            case 18 -> BuildInfo.VERSION;
            case 28 -> folderFiles(data);
            case 32 -> "0";
            case 33 -> "Desktop";
            case 36, 57 -> bannerShown ? "Y" : "N";
            case 40 -> folder("tmp");
            case 64, 104, 6000 -> "Y";
            case 78 -> "desktop";
            case 79, 93, 118 -> "1";
            case 80 -> Long.toString(System.nanoTime() / 1000000);
            case 102 -> "{728,90}";
            case 106 -> System.getProperty("os.name") + " " + System.getProperty("os.version");
            case 107 -> "desktop";
            case 114 -> data;
            default -> "";
        };
    }

    // ---- request: an answer later, through the queue

    public static synchronized void cpp_actionvoid_callback(int action, int param, String data) {
        log("request " + action + " " + param + " \"" + data + "\"");
        // No dialogs, camera, microphone or video here: dialogs take their first button, the rest
        // finish with nothing.
        boolean dialog = action == 3 || action == 7 || action == 27;
        queue.add(dialog ? 1 : 0, "", action, 0);
    }

    public static void drainAnswers(long nowMillis) {
        queue.drain(nowMillis, RKUtils::cppcallback);
    }

    // ---- desktop stand-ins of device services

    private static void showFullScreen(int shownAction, int closedAction, String data) {
        String text = data == null ? "" : data;
        queue.add(0, text, shownAction, 0);
        queue.add(0, text, closedAction, FULL_SCREEN_MILLIS);
    }

    /** "to|subject|body|attachment" (missing fields empty) into mails/mail-N.txt. */
    private static void writeMail(String data) {
        String[] fields = Arrays.copyOf((data == null ? "" : data).split("\\|", -1), 4);
        String[] labels = {"To", "Subject", "Body", "Attachment"};
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < labels.length; ++i) {
            text.append(labels[i]).append(": ").append(fields[i] == null ? "" : fields[i]).append('\n');
        }
        Path file = Paths.get(folder("mails"), "mail-" + (++mailCount) + ".txt");
        try {
            Files.write(file, text.toString().getBytes(StandardCharsets.UTF_8));
            log("mail written to " + file);
        } catch (IOException e) {
            log("cannot write " + file + ": " + e.getMessage());
        }
    }

    /** "appId|path|text": the picture at path is copied into the shared folder. */
    private static void sharePicture(String data) {
        String[] fields = (data == null ? "" : data).split("\\|", -1);
        if (fields.length < 2 || fields[1].isEmpty()) {
            log("share: no picture");
            return;
        }
        Path source = Paths.get(fields[1]);
        Path target = Paths.get(folder("shared"), source.getFileName().toString());
        try {
            Files.copy(source, target, StandardCopyOption.REPLACE_EXISTING);
            log("picture shared to " + target);
        } catch (IOException e) {
            log("cannot share " + source + ": " + e.getMessage());
        }
    }

    /** "folder|suffix": the names of the folder's files with that suffix, each followed by "|". */
    private static String folderFiles(String data) {
        String[] fields = data.split("\\|", -1);
        String suffix = fields.length > 1 ? fields[1] : "";
        String[] names = new File(fields[0]).list();
        if (names == null) {
            return "";
        }
        Arrays.sort(names);
        StringBuilder answer = new StringBuilder();
        for (String name : names) {
            if (!name.startsWith(".") && name.endsWith(suffix) && new File(fields[0], name).isFile()) {
                answer.append(name).append('|');
            }
        }
        return answer.toString();
    }

    /** A folder under the data folder, created on demand; ends with "/". */
    private static String folder(String name) {
        String root = System.getProperty("rk.dataDir", System.getProperty("java.io.tmpdir") + "/rk-desktop");
        File dir = new File(root, name);
        if (!dir.isDirectory() && !dir.mkdirs()) {
            log("cannot create " + dir);
        }
        return dir.getPath() + "/";
    }

    private static void log(String text) {
        try {
            cpplog(text);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("RKUtils-java: " + text);
        }
    }
}
